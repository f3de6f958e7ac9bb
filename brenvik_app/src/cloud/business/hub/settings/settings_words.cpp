/*
 * Holds the texts of a settings screen in English and Persian and hands them out by name. Both
 * public functions read one shared table, built at first use and not changed afterwards, and leave
 * the choice of language to the helpers of word_twins.h. word() gives one text, words() the whole
 * set as a map that a view can look names up in. The wording is passed on exactly as the caller
 * gave it, so nothing here checks it.
 */
#include "brenvik_app/src/cloud/business/hub/settings/settings_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::settings_words {

namespace {

// A static inside a function is built on the first call, under the language's own lock, so there
// is no start-up cost and no dependence on the order in which other files' statics are built.
// Callers get a reference that stays valid until the program ends.
const WordTable& table() {
    // An entry is the name, then the English text, then the Persian one. Both texts are the same
    // kind of literal, so swapping them still compiles and shows the wrong language. Adjacent
    // literals are joined without a space, so a text split over lines needs its own space at the
    // seam.
    static const WordTable words{
        {QStringLiteral("title"), {u"Details and settings", u"مشخصات و تنظیمات"}},
        {QStringLiteral("yourBusiness"), {u"Your business", u"کسب‌وکار شما"}},
        {QStringLiteral("settings-details.title"), {u"Details and hours", u"مشخصات و ساعت کاری"}},
        {QStringLiteral("settings-details.text"),
         {u"Name, contact details, photos, hours",
          u"نام، اطلاعات تماس، عکس‌ها و ساعت کاری"}},
        {QStringLiteral("settings-social-links.title"),
         {u"Social links", u"شبکه‌های اجتماعی"}},
        {QStringLiteral("settings-social-links.text"),
         {u"Instagram, Facebook, TikTok and more on your website",
          u"نمایش اینستاگرام و دیگر شبکه‌های "
          u"اجتماعی در سایت شما"}},
        {QStringLiteral("settings-ordering.title"), {u"Collection and delivery", u"تحویل حضوری و ارسال"}},
        {QStringLiteral("settings-ordering.text"), {u"Fees, times, how far", u"هزینه، زمان و محدوده ارسال"}},
        {QStringLiteral("settings-staff-tips.title"),
         {u"Staff tips and service charge", u"انعام کارکنان و حق سرویس"}},
        {QStringLiteral("settings-staff-tips.text"),
         {u"Written policy, allocations and your records", u"قوانین، تقسیم انعام و سوابق"}},
        {QStringLiteral("settings-partner.title"),
         {u"Business details and agreement", u"مشخصات کسب‌وکار و قرارداد"}},
        {QStringLiteral("settings-partner.text"),
         {u"Who sells, allergens, the agreement",
          u"مشخصات فروشنده، حساسیت‌های غذایی و قرارداد"}},
        {QStringLiteral("settings-payments.title"), {u"Get paid online", u"دریافت پرداخت آنلاین"}},
        {QStringLiteral("settings-payments.text"),
         {u"Card payments and payouts", u"پرداخت‌های کارتی و تسویه‌حساب"}},
        {QStringLiteral("openCardPayments"), {u"Open card payments", u"تنظیم پرداخت کارتی"}},
        {QStringLiteral("websiteAndServices"), {u"Website and services", u"سایت و خدمات"}},
        {QStringLiteral("settings-websites.title"), {u"Websites", u"وب‌سایت‌ها"}},
        {QStringLiteral("settings-websites.text"),
         {u"Address, design, pages and online ordering", u"آدرس، طراحی، صفحات و سفارش آنلاین"}},
        {QStringLiteral("settings-calls.title"), {u"Call centre", u"مرکز تماس"}},
        {QStringLiteral("settings-calls.text"),
         {u"Numbers, phones and answering", u"شماره‌ها، تلفن‌ها و پاسخ‌گویی"}},
        {QStringLiteral("settings-order-alerts.title"), {u"Order alerts", u"اعلان سفارش‌ها"}},
        {QStringLiteral("settings-order-alerts.text"), {u"Ringing and reminders", u"زنگ و یادآوری"}},
        {QStringLiteral("settings-take-card.title"), {u"Take a payment", u"ثبت پرداخت"}},
        {QStringLiteral("settings-take-card.text"),
         {u"A sale at the till: card or cash", u"فروش در صندوق با کارت یا نقد"}},
        {QStringLiteral("settings-billing.title"), {u"Plan and billing", u"طرح و صورت‌حساب"}},
        {QStringLiteral("settings-billing.text"),
         {u"Subscriptions and usage", u"اشتراک‌ها و میزان مصرف"}},
        {QStringLiteral("more"), {u"More", u"بیشتر"}},
        {QStringLiteral("settings-manager.title"), {u"Reports", u"گزارش‌ها"}},
        {QStringLiteral("settings-manager.text"),
         {u"Sales and saved reports", u"فروش و گزارش‌های ذخیره‌شده"}},
        {QStringLiteral("saleAmount"), {u"Amount of the sale", u"مبلغ فروش"}},
        {QStringLiteral("next"), {u"Next", u"بعدی"}},
        // The till sale tells why it does not go on.
        {QStringLiteral("saleNotANumber"),
         {u"Type the amount of the sale in pounds, such as 12.50.",
          u"مبلغ فروش را به پوند بنویسید، مثلاً 12.50."}},
        {QStringLiteral("saleTooSmall"),
         {u"A card sale is at least £0.30.",
          u"مبلغ فروش با کارت دست‌کم 0.30 پوند است."}},
    };
    return words;
}

} // namespace

// The wording comes first here but last in twinText(). Both are QStrings, so a mixed-up order
// would compile and look up the wrong thing.
QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

// Goes through the same table as word(), so an entry added there reaches both functions without
// further work.
QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

} // namespace brenvik::settings_words
