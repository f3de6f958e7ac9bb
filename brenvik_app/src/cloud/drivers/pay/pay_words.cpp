/*
 * Keeps the fixed English and Persian texts of the driver pay page and its rules form in one table
 * and hands them out by name. One lookup gives a single text and another the whole set, and both
 * read the same table, so a text fetched in C++ and the same text bound in QML agree for a given
 * wording. Choosing between the twins for a wording is left to the shared twin helpers; this code
 * holds no state besides the table.
 */
#include "brenvik_app/src/cloud/drivers/pay/pay_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::pay_words {

namespace {

// The Persian texts are long lines that clang-format cannot settle on.
// clang-format off
const WordTable& payWordTable() {
    static const WordTable words{
        // The pay page.
        {QStringLiteral("pageTitle"), {u"Driver wages", u"دستمزد پیک‌ها"}},
        {QStringLiteral("refresh"), {u"Refresh", u"تازه‌سازی"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("headingOn"), {u"Driver pay", u"دستمزد پیک"}},
        {QStringLiteral("headingOff"),
         {u"Driver pay not set yet: drivers’ earnings show £0.00",
          u"دستمزد پیک هنوز تعیین نشده است: درآمد پیک‌ها \u2066£0.00\u2069 نشان داده می‌شود"}},
        {QStringLiteral("note"),
         {u"Distance pay counts miles from the restaurant to the door in a straight line. Today’s work is paid "
          u"at the current rates; earlier days keep theirs. This page records earnings; it doesn’t send money.",
          u"دستمزد فاصله، مایل‌ها را در خط مستقیم از رستوران تا در خانه می‌شمارد. "
          u"کار امروز با نرخ‌های کنونی پرداخت می‌شود و روزهای پیشین نرخ‌های خود را نگه می‌دارند. "
          u"این صفحه درآمدها را ثبت می‌کند و پولی نمی‌فرستد."}},
        {QStringLiteral("setRules"), {u"Set pay rules", u"تعیین قواعد دستمزد"}},
        {QStringLiteral("saved"), {u"Driver pay rules saved.", u"قواعد دستمزد پیک ذخیره شد."}},
        {QStringLiteral("pickDay"), {u"Choose a day", u"انتخاب روز"}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("previousMonth"), {u"Previous month", u"ماه قبل"}},
        {QStringLiteral("nextMonth"), {u"Next month", u"ماه بعد"}},
        // The rules form.
        {QStringLiteral("formTitle"), {u"Driver pay rules", u"قواعد دستمزد پیک"}},
        {QStringLiteral("intro"),
         {u"Fill in what you pay and leave the rest empty. This records what drivers earn; it doesn’t send money.",
          u"آنچه می‌پردازید را پر کنید و بقیه را خالی بگذارید. "
          u"این فقط درآمد پیک‌ها را ثبت می‌کند و پولی نمی‌فرستد."}},
        {QStringLiteral("hourly"), {u"Per hour on duty", u"برای هر ساعت کشیک"}},
        {QStringLiteral("daily"), {u"Per day worked", u"برای هر روز کاری"}},
        {QStringLiteral("perDelivery"), {u"Per delivery", u"برای هر تحویل"}},
        {QStringLiteral("perMile"), {u"Per mile of each delivery", u"برای هر مایل هر تحویل"}},
        {QStringLiteral("minimum"), {u"Minimum per delivery", u"کمینه برای هر تحویل"}},
        {QStringLiteral("amountHint"), {u"0.00", u"0.00"}},
        {QStringLiteral("extraHeading"), {u"Extra per delivery", u"اضافه برای هر تحویل"}},
        {QStringLiteral("modeNone"), {u"None", u"هیچ"}},
        {QStringLiteral("modePostcode"), {u"By postcode", u"بر اساس کد پستی"}},
        {QStringLiteral("modeDistance"), {u"By distance", u"بر اساس فاصله"}},
        {QStringLiteral("area"), {u"Postcode area", u"منطقهٔ کد پستی"}},
        {QStringLiteral("areaHint"), {u"NN1", u"NN1"}},
        {QStringLiteral("extraPay"), {u"Extra pay", u"دستمزد اضافه"}},
        {QStringLiteral("remove"), {u"Remove", u"حذف"}},
        {QStringLiteral("addArea"), {u"Add an area", u"افزودن منطقه"}},
        {QStringLiteral("upTo"), {u"Up to (miles)", u"تا (مایل)"}},
        {QStringLiteral("addBand"), {u"Add a distance", u"افزودن فاصله"}},
        {QStringLiteral("further"), {u"Further than that: extra pay", u"دورتر از آن: دستمزد اضافه"}},
        {QStringLiteral("milesNote"),
         {u"Miles in a straight line from the restaurant to the door.",
          u"مایل‌ها در خط مستقیم از رستوران تا در خانه."}},
        {QStringLiteral("todayNote"),
         {u"New rates count for today’s hours and deliveries too; earlier days keep theirs.",
          u"نرخ‌های تازه برای ساعت‌ها و تحویل‌های امروز هم حساب می‌شوند؛ روزهای پیشین نرخ‌های خود را نگه می‌دارند."}},
        {QStringLiteral("save"), {u"Save", u"ذخیره"}},
        {QStringLiteral("amountError"),
         {u"Use amounts in pounds, like 12.50.", u"مبلغ‌ها را به پوند بنویسید، مانند \u206612.50\u2069."}},
    };
    // The table is static, so the reference stays valid after the return and handing it out copies
    // nothing.
    return words;
}
// clang-format on

} // namespace

QString word(const QString& name, const QString& wording) {
    return twinText(payWordTable(), name, wording);
}

// Goes over the same table as word, so a text added there reaches QML without a second list to
// keep in step.
QVariantMap words(const QString& wording) {
    return twinWords(payWordTable(), wording);
}

} // namespace brenvik::pay_words
