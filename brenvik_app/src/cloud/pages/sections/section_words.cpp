/*
 * Looks up the section's own texts by key in English or Persian and fills in their values. The
 * wording decides the language: one that starts with "fa" gives Persian, any other gives English,
 * and "faDigits" also runs the Persian text itself through persianDigits. count builds on fill and
 * fill on word, so a rule changed in word reaches all three. The table is built once and is not
 * changed afterwards.
 */
#include "brenvik_app/src/cloud/pages/sections/section_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

namespace brenvik::section_words {

namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing here has
// to be freed. A text built at run time must not be stored this way.
struct Texts {
    const char16_t* en;
    const char16_t* fa;
};

// The static local is built on the first call, so it is ready even when another static object asks
// for a text during start-up. C++ also guarantees that two threads calling at once build it only
// once.
const QHash<QString, Texts>& texts() {
    static const QHash<QString, Texts> all{
        {QStringLiteral("refresh"), {u"Refresh", u"تازه‌سازی"}},
        {QStringLiteral("nothing"),
         {u"There’s nothing for your section yet: the business’s website doesn’t take orders or bookings.",
          u"هنوز چیزی برای بخش شما نیست: وب‌سایت کسب‌وکار سفارش "
          u"یا "
          u"رزرو "
          u"نمی‌گیرد."}},
        {QStringLiteral("deliveries"),
         {u"Deliveries & collections", u"ارسال‌ها و تحویل‌ها"}},
        {QStringLiteral("tables"), {u"Tables", u"میزها"}},
        {QStringLiteral("waitingSuffix"), {u" · %1 waiting", u" ، %1 در انتظار"}},
        {QStringLiteral("needAction"), {u"%1 need action", u"%1 نیاز به اقدام"}},
        {QStringLiteral("needsAction"), {u"1 needs action", u"۱ نیاز به اقدام"}},
        {QStringLiteral("inProgress"), {u"%1 in progress", u"%1 در حال انجام"}},
        {QStringLiteral("waitingPayment"), {u"%1 waiting for payment", u"%1 در انتظار پرداخت"}},
        {QStringLiteral("finished"), {u"%1 finished", u"%1 تمام‌شده"}},
        {QStringLiteral("noOrders"), {u"No orders to do", u"سفارشی برای انجام نیست"}},
        {QStringLiteral("noOrdersText"),
         {u"New orders show here as they come in, and you get a notification.",
          u"سفارش‌های تازه همین‌جا نشان داده می‌شوند و به شما "
          u"اطلاع "
          u"داده "
          u"می‌شود."}},
        {QStringLiteral("todo"), {u"Needs action now", u"همین حالا نیاز به اقدام"}},
        {QStringLiteral("going"), {u"In progress", u"در حال انجام"}},
        {QStringLiteral("paying"), {u"Waiting for the customer’s payment", u"در انتظار پرداخت مشتری"}},
        {QStringLiteral("finishedToday"), {u"Finished today", u"تمام‌شده‌های امروز"}},
        {QStringLiteral("earlier"), {u"Earlier", u"پیش‌تر"}},
        {QStringLiteral("bookings"), {u"Bookings", u"رزروها"}},
        {QStringLiteral("noBookings"), {u"No bookings yet", u"هنوز رزروی نیست"}},
        {QStringLiteral("noBookingsText"),
         {u"When a customer books a table on your website or in the Brenvik app, it shows here and you get a "
          u"notification.",
          u"وقتی مشتری در وب‌سایت شما یا در برنامهٔ برنویک میز "
          u"رزرو "
          u"کند، "
          u"همین‌جا "
          u"نشان "
          u"داده "
          u"می‌شود "
          u"و "
          u"به "
          u"شما اطلاع "
          u"داده می‌شود."}},
        {QStringLiteral("stale"),
         {u"Open over 4 hours: finish or cancel it", u"بیش از ۴ ساعت باز: تمامش کنید یا لغوش کنید"}},
        {QStringLiteral("auto"), {u"Auto-accepted", u"پذیرش خودکار"}},
        {QStringLiteral("assign"), {u"Assign a driver", u"تعیین راننده"}},
        {QStringLiteral("driver"), {u"Driver: %1 · Change", u"راننده: %1 ، تغییر"}},
        {QStringLiteral("more"), {u"Other statuses", u"وضعیت‌های دیگر"}},
        {QStringLiteral("mark"), {u"Mark %1", u"علامت: %1"}},
        {QStringLiteral("gone"),
         {u"This delivery is no longer available. Refresh Orders.",
          u"این ارسال دیگر در دسترس نیست. سفارش‌ها را تازه کنید."}},
        {QStringLiteral("evidence"), {u"Delivery evidence", u"مدرک تحویل"}},
        {QStringLiteral("sheetTitle"), {u"Assign a driver", u"تعیین راننده"}},
        {QStringLiteral("nobody"), {u"Nobody", u"هیچ‌کس"}},
        {QStringLiteral("onDuty"), {u"On duty", u"سر کار"}},
        {QStringLiteral("cancel"), {u"Cancel", u"لغو"}},
        {QStringLiteral("close"), {u"Close", u"بستن"}},
        {QStringLiteral("justNow"), {u"just now", u"همین حالا"}},
    };
    return all;
}

// Matches both "fa" and "faDigits"; comparing with "fa" alone would turn the second into English.
bool persian(const QString& wording) {
    return wording.startsWith(QLatin1String("fa"));
}

} // namespace

// An unknown key comes back as the text itself, so a mistyped key shows up on screen instead of
// leaving a gap.
QString word(const QString& wording, const QString& key) {
    const auto found = texts().constFind(key);
    if (found == texts().constEnd())
        return key;
    if (!persian(wording))
        return QString::fromUtf16(found->en);
    const QString text = QString::fromUtf16(found->fa);
    // Plain "fa" leaves the digits as they are written in the table. The conversion covers the
    // whole text, placeholders included, and fill has to cope with that.
    return wording == QLatin1String("faDigits") ? persianDigits(text) : text;
}

// Values are matched by number and not by order of appearance, so a translation may place %2
// before %1. In Persian the digits inside the values are converted too, so callers pass plain
// numbers.
QString fill(const QString& wording, const QString& key, const QStringList& values) {
    // One pass, so a value that itself holds "%2" stays as it is.
    const QString text = word(wording, key);
    QString out;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // isDigit and digitValue also accept Persian digits, so a placeholder written "%۱" still
        // stands for the first value. Testing for '0' to '9' instead would leave such placeholders
        // unfilled.
        if (text[at] == u'%' && at + 1 < text.size() && text[at + 1].isDigit()) {
            // Only one digit is read: %1 gives index 0, and "%12" is the first value followed by
            // "2".
            const qsizetype index = text[at + 1].digitValue() - 1;
            // "%0" gives -1 and "%3" with two values gives 2; both are out of range and stay in
            // the text as written.
            if (index >= 0 && index < values.size()) {
                out += persian(wording) ? persianDigits(values[index]) : values[index];
                // Steps over the digit here, and the loop then steps on past it, so no part of the
                // placeholder is copied.
                ++at;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

// The English verb changes for one: 1 gives "1 needs action", 2 gives "2 need action". That
// singular text holds its number already, so it needs no filling. The other keys read the same for
// any number, as in "1 in progress", and 0 goes the normal way.
QString count(const QString& wording, const QString& key, qint64 n) {
    if (key == QLatin1String("needAction") && n == 1)
        return word(wording, QStringLiteral("needsAction"));
    return fill(wording, key, {QString::number(n)});
}

} // namespace brenvik::section_words
