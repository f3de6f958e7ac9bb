#include "brenvik_app/src/cloud/business/hub/websites/websites_words.h"

#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QUrl>

namespace brenvik::websites_words {

namespace {

const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("title"), {u"Websites", u"وب‌سایت‌ها"}},
        {QStringLiteral("freeHeading"),
         {u"Your website is free", u"وب‌سایت شما رایگان است"}},
        {QStringLiteral("feeNote"),
         {u"Every level, your own domain, no badge. Brenvik only takes its fee when you sell, the same as in "
          u"Brenvik Food.",
          u"در همهٔ سطح‌ها: دامنهٔ اختصاصی و بدون نشان برنویک. برنویک فقط وقتی می‌فروشید کارمزد "
          u"می‌گیرد، "
          u"درست "
          u"مثل برنویک فود."}},
        {QStringLiteral("customersHeading"), {u"Keep your customers", u"مشتریانتان را نگه دارید"}},
        {QStringLiteral("customersNote"),
         {u"Customers who come through your QR codes, your links or this website become yours: your "
          u"restaurant is starred as their default in Brenvik Food (also when they install the app from your "
          u"QR code), and their collection orders pay your lower own-customer fee. Put your QR code on the "
          u"counter and tables.",
          u"مشتریانی که از کدهای QR، لینک‌ها یا همین وب‌سایت می‌آیند مشتری خود شما می‌شوند: "
          u"رستوران "
          u"شما در "
          u"برنویک فود به‌عنوان رستوران پیش‌فرض آن‌ها ستاره‌دار می‌شود (حتی وقتی اپ را از کد QR "
          u"شما "
          u"نصب "
          u"می‌کنند) و سفارش‌های تحویل حضوری‌شان با کارمزد کمترِ مشتریان خودتان حساب می‌شود. کد QR "
          u"را "
          u"روی "
          u"پیشخوان و میزها بگذارید."}},
        {QStringLiteral("managementNote"),
         {u"No public website on Management: your address opens your place in Brenvik. Orders, bookings and "
          u"your screens work as ever.",
          u"طرح مدیریت وب‌سایت عمومی ندارد: نشانی شما صفحهٔ کسب‌وکارتان را در برنویک باز "
          u"می‌کند. "
          u"سفارش‌ها، "
          u"رزروها و نمایشگرهایتان مثل همیشه کار می‌کنند."}},
        {QStringLiteral("yourWebsite"), {u"Your website", u"وب‌سایت شما"}},
        {QStringLiteral("on"), {u"On", u"فعال"}},
        {QStringLiteral("off"),
         {u"Off: you’re on the Brenvik Food app only", u"خاموش: فقط در اپ برنویک فود هستید"}},
        {QStringLiteral("design"), {u"Design", u"طراحی"}},
        {QStringLiteral("designText"),
         {u"100 free designs. Preview your menu and photos.",
          u"۱۰۰ طرح رایگان. منو و عکس‌هایتان را پیش‌نمایش کنید."}},
        {QStringLiteral("texts"), {u"Texts and layout", u"متن‌ها و چیدمان"}},
        {QStringLiteral("textsText"),
         {u"Edit your pages, headings and website details.",
          u"صفحه‌ها، سرتیترها و جزئیات وب‌سایتتان را "
          u"ویرایش کنید."}},
        {QStringLiteral("social"), {u"Social links", u"شبکه‌های اجتماعی"}},
        {QStringLiteral("socialText"),
         {u"Instagram, Facebook, TikTok and more, shown on your website.",
          u"اینستاگرام، فیسبوک، تیکتاک و بیشتر، نمایش‌داده‌شده در "
          u"وب‌سایت "
          u"شما."}},
        {QStringLiteral("visibility"),
         {u"Google & AI visibility", u"دیده‌شدن در گوگل و هوش مصنوعی"}},
        {QStringLiteral("visibilityText"),
         {u"Check your menu, Google links and assistant discovery.",
          u"منو، لینک‌های گوگل و پیدا شدن توسط "
          u"دستیارها را بررسی کنید."}},
        {QStringLiteral("visibilityTitle"), {u"Website visibility", u"دیده‌شدن وب‌سایت"}},
        {QStringLiteral("domains"), {u"Your own domains", u"دامنه‌های اختصاصی شما"}},
        {QStringLiteral("dangerZone"), {u"Advanced / Danger zone", u"پیشرفته / منطقهٔ خطر"}},
        {QStringLiteral("address"), {u"Change website address", u"تغییر نشانی وب‌سایت"}},
        {QStringLiteral("addressText"),
         {u"Affects links, QR codes, printed menus, Google and bookmarks.",
          u"روی لینک‌ها، کدهای QR، منوهای چاپی، گوگل و نشانک‌ها "
          u"اثر "
          u"می‌گذارد."}},
        {QStringLiteral("turnOnTitle"),
         {u"Turn your website on?", u"وب‌سایتتان روشن شود؟"}},
        {QStringLiteral("turnOnBody"),
         {u"It shows the same menu, photos and hours as here, and takes the same orders. You can turn it off "
          u"any time.",
          u"همان منو، عکس‌ها و ساعت‌های کاری اینجا را نشان می‌دهد و همین سفارش‌ها را می‌گیرد. "
          u"هر "
          u"وقت بخواهید "
          u"می‌توانید خاموشش کنید."}},
        {QStringLiteral("turnOnYes"), {u"Turn it on", u"روشن کن"}},
        {QStringLiteral("notNow"), {u"Not now", u"فعلاً نه"}},
        {QStringLiteral("googleTitle"),
         {u"Show on Google Maps", u"نمایش در نقشه‌های گوگل"}},
    };
    return words;
}

bool english(const QString& wording) {
    return wording == u"en";
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

QString websiteLine(const QString& wording, const BusinessOverview& overview) {
    if (!overview.website)
        return word(wording, QStringLiteral("off"));
    if (!overview.websiteUrl || overview.websiteUrl->isEmpty())
        return {};
    const QUrl link(*overview.websiteUrl, QUrl::StrictMode);
    if (!link.isValid() || link.scheme().isEmpty())
        return isolatedNumber(wording, word(wording, QStringLiteral("on")));
    return link.host().isEmpty() ? QString() : isolatedNumber(wording, link.host());
}

QString limitSentence(const QString& wording, std::optional<int> maxApps) {
    if (!maxApps)
        return inWording(wording,
                         QStringLiteral("هر تعداد وب‌سایت که بخواهید می‌توانید داشته باشید، "
                                        "همه "
                                        "رایگان."),
                         QStringLiteral("You can have as many websites as you like, all free."));
    if (english(wording))
        return QStringLiteral("You can have up to ") +
               (*maxApps == 1 ? QStringLiteral("1 website")
                              : QString::number(*maxApps) + QStringLiteral(" websites")) +
               QStringLiteral(", free.");
    return inWording(
        wording,
        QStringLiteral("می‌توانید تا %1 وب‌سایت رایگان داشته باشید.")
            .arg(*maxApps),
        {});
}

QString overSentence(const QString& wording, int over) {
    if (over <= 0)
        return {};
    if (english(wording)) {
        if (over == 1)
            return QStringLiteral(
                "1 website is switched off, with everything in it kept. Delete one to switch it on "
                "again.");
        return QString::number(over) +
               QStringLiteral(
                   " websites are switched off, with everything in them kept. Delete one to switch one on "
                   "again.");
    }
    return inWording(wording,
                     QStringLiteral("%1 وب‌سایت خاموش است و همهچیزش نگه داشته شده. برای روشن کردن "
                                    "دوباره، "
                                    "یکی را حذف کنید.")
                         .arg(over),
                     {});
}

} // namespace brenvik::websites_words
