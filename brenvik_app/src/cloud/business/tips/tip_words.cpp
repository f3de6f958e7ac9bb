/*
 * Turns loose JSON values and text keys of the tip pages into display text in English or Persian.
 * Fixed texts come from one table looked up by key, and message also fills their placeholders. The
 * record functions answer a missing value with the "notRecorded" text, while the page functions
 * show a missing amount as zero and a missing date as empty text. Amounts pass through wholePence,
 * moneyText and isolatedNumber in that order, so fractions are cut before formatting. Text that
 * does not parse as a date is returned as received.
 */
#include "brenvik_app/src/cloud/business/tips/tip_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace brenvik::tip_words {

namespace {

const WordTable& tipWordTable() {
    static const WordTable table{
        // The staff tips page.
        {QStringLiteral("title"), {u"Staff tips and service charge", u"انعام کارکنان و حق سرویس"}},
        {QStringLiteral("tryAgain"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("notAvailable"),
         {u"Service charges and staff tips aren’t switched on for businesses yet. You can set them up now; "
          u"customers aren’t charged until Brenvik switches them on.",
          u"حق سرویس و انعام کارکنان هنوز برای کسب\u200Cوکارها روشن نشده است. می\u200Cتوانید همین حالا "
          u"آن\u200Cها را تنظیم کنید؛ تا برنویک آن\u200Cها را روشن نکند از مشتریان چیزی گرفته "
          u"نمی\u200Cشود."}},
        {QStringLiteral("enabled"), {u"Service charge and staff tips", u"حق سرویس و انعام کارکنان"}},
        {QStringLiteral("onAvailable"),
         {u"On. Customers are offered them at checkout.",
          u"روشن. هنگام پرداخت به مشتریان پیشنهاد می\u200Cشود."}},
        {QStringLiteral("onNotAvailable"),
         {u"On. Choose your charge and staff tips below.",
          u"روشن. حق سرویس و انعام کارکنان را در پایین انتخاب کنید."}},
        {QStringLiteral("off"),
         {u"Off. Switch on to choose a service charge and offer staff tips.",
          u"خاموش. روشن کنید تا حق سرویس را انتخاب کنید و امکان انعام به کارکنان را بدهید."}},
        {QStringLiteral("notSaved"), {u"Not saved yet: press Save.", u"هنوز ذخیره نشده: «ذخیره» را بزنید."}},
        {QStringLiteral("modePercent"), {u"Percentage of food", u"درصد از مبلغ غذا"}},
        {QStringLiteral("modeFixed"), {u"Fixed charge", u"مبلغ ثابت"}},
        {QStringLiteral("valuePercent"), {u"Percentage (12.5 means 12.5%)", u"درصد (مثلاً ۱۲٫۵)"}},
        {QStringLiteral("valueFixed"), {u"Fixed charge in pounds", u"مبلغ ثابت به پوند"}},
        {QStringLiteral("minimumGuests"), {u"Minimum group size", u"حداقل تعداد نفرات"}},
        {QStringLiteral("contextTable"), {u"At the table", u"سر میز"}},
        {QStringLiteral("contextBooking"), {u"Paid bookings", u"رزروهای پرداخت\u200Cشده"}},
        {QStringLiteral("contextCollection"), {u"Collection", u"تحویل حضوری"}},
        {QStringLiteral("contextDelivery"), {u"Delivery", u"ارسال"}},
        {QStringLiteral("optional"),
         {u"Optional — customers choose whether to add it",
          u"اختیاری — مشتری خودش تصمیم می\u200Cگیرد اضافه شود یا نه"}},
        {QStringLiteral("optionalOn"),
         {u"It is never added for them: they tap Add or No thanks.",
          u"هرگز خودکار اضافه نمی\u200Cشود: مشتری «افزودن» یا «نه، ممنون» را می\u200Cزند."}},
        {QStringLiteral("optionalOff"),
         {u"A required charge can only apply to table orders and paid bookings, and shows next to your "
          u"prices.",
          u"حق سرویس اجباری فقط برای سفارش\u200Cهای سر میز و رزروهای پرداخت\u200Cشده است و کنار "
          u"قیمت\u200Cهایتان نشان داده می\u200Cشود."}},
        {QStringLiteral("staffTips"), {u"Offer staff tips", u"امکان انعام دادن به کارکنان"}},
        {QStringLiteral("policy"), {u"Written tips policy", u"سیاست مکتوب انعام"}},
        {QStringLiteral("policyHint"),
         {u"e.g. All front-of-house staff on shift share card tips equally, paid with the next wages.",
          u"مثلاً همهٔ کارکنان سالن که در شیفت هستند انعام کارتی را به\u200Cطور مساوی تقسیم می\u200Cکنند و با "
          u"حقوق بعدی پرداخت می\u200Cشود."}},
        {QStringLiteral("policyHelp"),
         {u"Explain eligible workers, fair methods, timing, consultation and record requests.",
          u"توضیح دهید چه کسانی سهم می\u200Cبرند، تقسیم چگونه و چه زمانی انجام می\u200Cشود، چطور با کارکنان "
          u"مشورت می\u200Cکنید و سوابق چگونه درخواست می\u200Cشود."}},
        {QStringLiteral("save"), {u"Save settings and publish policy", u"ذخیره و انتشار سیاست انعام"}},
        {QStringLiteral("legalDuties"), {u"Your legal duties", u"وظایف قانونی شما"}},
        {QStringLiteral("invalidSettings"),
         {u"Enter a valid charge and group size.", u"مبلغ و تعداد نفرات معتبر وارد کنید."}},
        // The sections below the legal duties.
        {QStringLiteral("yourRecords"), {u"Your tip records", u"سوابق انعام شما"}},
        {QStringLiteral("empty"),
         {u"No tips yet. They show here once customers add a tip or service charge.",
          u"هنوز انعامی ثبت نشده است. وقتی مشتریان انعام یا حق سرویس اضافه کنند، اینجا نمایش داده "
          u"می\u200Cشود."}},
        {QStringLiteral("notRecordedPaid"),
         {u"Allocated, not recorded paid", u"سهم تعیین شده؛ پرداخت هنوز ثبت نشده"}},
        {QStringLiteral("paidOn"), {u"Paid {date}", u"پرداخت\u200Cشده {date}"}},
        {QStringLiteral("policyLine"), {u"Policy: {policy}", u"سیاست: {policy}"}},
        {QStringLiteral("businessReceived"),
         {u"Business received: {amount}", u"دریافتی کسب\u200Cوکار: {amount}"}},
        {QStringLiteral("cashOrder"), {u"Cash order {number} · {amount}", u"سفارش نقدی {number} ، {amount}"}},
        {QStringLiteral("cashLine"),
         {u"Staff tips are recorded only after cash is received.",
          u"انعام کارکنان فقط پس از دریافت پول نقد ثبت می\u200Cشود."}},
        {QStringLiteral("recordCash"), {u"Record cash received", u"ثبت دریافت نقدی"}},
        {QStringLiteral("daily"),
         {u"Received by day (staff tips + service charges)", u"دریافتی روزانه (انعام کارکنان + حق سرویس)"}},
        {QStringLiteral("captured"),
         {u"Captured payments — allocate by day or shift",
          u"پرداخت\u200Cهای دریافت\u200Cشده — تخصیص بر اساس روز یا شیفت"}},
        {QStringLiteral("newer"), {u"Newer records", u"سوابق جدیدتر"}},
        {QStringLiteral("older"), {u"Older records", u"سوابق قدیمی\u200Cتر"}},
        {QStringLiteral("allocated"), {u"Allocation recorded", u"تخصیص ثبت شد"}},
        {QStringLiteral("awaiting"), {u"Awaiting allocation", u"در انتظار تخصیص"}},
        {QStringLiteral("refunded"),
         {u"Refunded order — reconcile before allocating",
          u"سفارش بازپرداخت\u200Cشده — پیش از تخصیص تطبیق دهید"}},
        {QStringLiteral("allocate"), {u"Allocate", u"تخصیص"}},
        {QStringLiteral("byShift"), {u"Allocations by shift", u"تخصیص\u200Cها بر اساس شیفت"}},
        {QStringLiteral("payBy"), {u"Pay by {date}", u"پرداخت تا {date}"}},
        {QStringLiteral("orderRefunded"),
         {u"Order refunded — reconcile", u"سفارش بازپرداخت شد — تطبیق دهید"}},
        {QStringLiteral("recordPaid"), {u"Record paid", u"ثبت پرداخت"}},
        {QStringLiteral("paid"), {u"Paid", u"پرداخت\u200Cشده"}},
        {QStringLiteral("recordPaidTo"),
         {u"Record {amount} paid to {name}?", u"پرداخت {amount} به {name} ثبت شود؟"}},
        {QStringLiteral("recordPaidBody"),
         {u"Only confirm after paying the worker in full through your payroll. This records evidence; it "
          u"does not send money.",
          u"فقط پس از پرداخت کامل از طریق حقوق و دستمزد تأیید کنید. این کار فقط مدرک ثبت می\u200Cکند و پولی "
          u"نمی\u200Cفرستد."}},
        {QStringLiteral("reference"), {u"Payroll / payment reference", u"شمارهٔ مرجع حقوق / پرداخت"}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("recordPaidToday"), {u"Record paid today", u"ثبت پرداخت امروز"}},
        {QStringLiteral("cashTitle"), {u"Record cash received?", u"دریافت نقدی ثبت شود؟"}},
        {QStringLiteral("cashBody"),
         {u"Confirm order {number} has actually paid {amount} in cash in full. This records staff tips and "
          u"service charge for allocation; driver tips stay separate.",
          u"تأیید کنید سفارش {number} واقعاً {amount} را به\u200Cطور کامل نقدی پرداخت کرده است. این کار انعام "
          u"کارکنان و حق سرویس را برای تخصیص ثبت می\u200Cکند؛ انعام پیک جدا می\u200Cماند."}},
        {QStringLiteral("receivedInFull"), {u"Received in full", u"به\u200Cطور کامل دریافت شد"}},
        // The allocation dialog.
        {QStringLiteral("allocateInFull"), {u"Allocate {amount} in full", u"تخصیص کامل {amount}"}},
        {QStringLiteral("shift"), {u"Shift / day label", u"برچسب شیفت / روز"}},
        {QStringLiteral("methodEqual"), {u"Equal shares", u"سهم مساوی"}},
        {QStringLiteral("methodHours"), {u"By hours worked", u"بر اساس ساعت کار"}},
        {QStringLiteral("methodRole"),
         {u"By agreed role weights", u"بر اساس وزن توافق\u200Cشدهٔ نقش\u200Cها"}},
        {QStringLiteral("methodNamed"), {u"One named worker", u"یک کارمند مشخص"}},
        {QStringLiteral("guidance"),
         {u"Use the published policy, include eligible agency workers, and record the fair reason. Hours use "
          u"minutes; role weights must match the agreed policy.",
          u"از سیاست منتشرشده پیروی کنید، کارکنان واجد شرایط آژانسی را هم بگنجانید و دلیل منصفانه را ثبت "
          u"کنید. ساعت\u200Cها به دقیقه است؛ وزن نقش\u200Cها باید با سیاست توافق\u200Cشده بخواند."}},
        {QStringLiteral("minutes"), {u"Minutes worked", u"دقیقه\u200Cهای کار"}},
        {QStringLiteral("roleWeight"), {u"Agreed role weight", u"وزن توافق\u200Cشدهٔ نقش"}},
        {QStringLiteral("receive"), {u"Receive this tip", u"دریافت این انعام"}},
        {QStringLiteral("reason"), {u"Why this allocation is fair", u"چرا این تخصیص منصفانه است"}},
        {QStringLiteral("recordAllocation"), {u"Record allocation", u"ثبت تخصیص"}},
        {QStringLiteral("invalidFigures"),
         {u"Enter a whole number for each ticked worker.",
          u"برای هر کارمند انتخاب\u200Cشده یک عدد صحیح وارد کنید."}},
        {QStringLiteral("noNamedWorker"),
         {u"Choose the worker who receives this tip.",
          u"کارمندی را که این انعام را دریافت می\u200Cکند انتخاب کنید."}},
        // Method labels of lists and records.
        {QStringLiteral("labelEqual"), {u"Equal shares", u"سهم مساوی"}},
        {QStringLiteral("labelHours"), {u"Hours worked", u"ساعات کار"}},
        {QStringLiteral("labelRole"), {u"Role weighting", u"وزن نقش\u200Cها"}},
        {QStringLiteral("labelNamed"), {u"Named worker", u"همکار مشخص"}},
        {QStringLiteral("notRecorded"), {u"Not recorded", u"ثبت نشده"}},
        // The tip records page.
        {QStringLiteral("recordsTitle"), {u"Your staff tip records", u"سوابق انعام شما"}},
        {QStringLiteral("recordsIntro"),
         {u"Your allocations and payment records, including businesses you have left. Records are kept for "
          u"at least three years. Other workers’ individual shares are private.",
          u"سهم شما از انعام\u200Cها و سوابق پرداخت، شامل محل\u200Cهای کار قبلی. سوابق حداقل سه سال نگهداری "
          u"می\u200Cشود. سهم هر یک از همکارانتان خصوصی است."}},
        {QStringLiteral("totalLine"),
         {u"Total qualifying tips received by the business",
          u"مجموع انعام\u200Cهای مشمول تقسیم که کسب\u200Cوکار دریافت کرده"}},
        {QStringLiteral("recordsPaid"), {u"Paid", u"پرداخت شده"}},
        {QStringLiteral("business"), {u"Business", u"کسب\u200Cوکار"}},
        {QStringLiteral("formerBusiness"), {u"Former business", u"محل کار قبلی"}},
        {QStringLiteral("received"), {u"Business received", u"دریافتی کسب\u200Cوکار"}},
        {QStringLiteral("method"), {u"Method", u"روش تقسیم"}},
        {QStringLiteral("rationale"), {u"Reason", u"دلیل"}},
        {QStringLiteral("writtenPolicy"), {u"Written policy", u"آییننامهٔ مکتوب"}},
        {QStringLiteral("keepUntil"), {u"Keep until", u"نگهداری تا"}},
        {QStringLiteral("recordsEmpty"),
         {u"No staff tip allocations recorded yet.", u"هنوز سهمی از انعام برای شما ثبت نشده است."}},
        {QStringLiteral("loadMore"), {u"Load more records", u"نمایش سوابق بیشتر"}},
        {QStringLiteral("retry"), {u"Retry", u"تلاش دوباره"}},
    };
    return table;
}

// The text of a loose JSON value: a text as it is, null as empty, anything else in its JSON form.
QString looseText(const Json& value) {
    // Empty text here lets the callers test for null and for an empty string in the same way.
    if (value.is_null())
        return QString();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // dump writes JSON source, so the number 0 becomes "0" and an array keeps its brackets.
    // Strings are handled above because dump would put quotes round them.
    return QString::fromStdString(value.dump());
}

// Cuts towards zero, so 1250.9 gives 1250 and -1250.9 gives -1250. What cannot be held as an exact
// whole number of pence counts as 0.
qint64 truncatedPence(double number) {
    const double cut = std::trunc(number);
    // The finite check is needed for NaN, for which the size comparison would be false. The limit
    // lies just under 2^53, about 9.007e15, below which a double holds whole numbers exactly; it
    // also keeps the cast within the range of qint64, outside which the result would be undefined.
    if (!std::isfinite(cut) || std::abs(cut) >= 9.0e15)
        return 0;
    return qint64(cut);
}

// Gives no value for text that is not an ISO date, so callers can fall back to the text itself. A
// date without a time, such as "2025-03-20", also parses and stands for the start of that day.
std::optional<QDateTime> isoMoment(const QString& text) {
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

} // namespace

// The functions below format amounts through this one call, so the tip pages agree with moneyExact
// on sign, symbol and decimals: -5 pence in eur reads -€0.05.
QString moneyText(qint64 pence, const QString& currency) {
    return moneyExact(pence, currency);
}

QString word(const QString& wording, const QString& name) {
    return twinText(tipWordTable(), name, wording);
}

// Reads the same table as word, so a key added there is open to both.
QVariantMap words(const QString& wording) {
    return twinWords(tipWordTable(), wording);
}

// Looks the row up directly rather than through word, because the values must go in before the
// digits are changed. A placeholder without a matching value stays in the text as written.
QString message(const QString& wording, const QString& name,
                std::initializer_list<std::pair<const char*, QString>> values) {
    const auto found = tipWordTable().constFind(name);
    // An unknown key comes back as its own name, so a misspelt key shows up on the page instead of
    // leaving a blank.
    if (found == tipWordTable().cend())
        return name;
    const bool persian = persianWording(wording);
    QString text = QString::fromUtf16(persian ? found->persian : found->english);
    // Replaces each occurrence of the key in braces: with amount set to £5.00 and name to Ann 2,
    // "Record {amount} paid to {name}?" becomes "Record £5.00 paid to Ann 2?".
    for (const auto& [key, value] : values)
        text.replace(QLatin1Char('{') + QLatin1String(key) + QLatin1Char('}'), value);
    // Runs after the filling so that digits inside the values change too: a date of 12 in payBy
    // reads ۱۲ under faDigits and stays 12 under fa. Done earlier, it would reach the template
    // alone.
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// The date formats take a language, not a wording, so fa and faDigits both have to become "fa"
// before a format is asked for.
QString languageOf(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en");
}

QString separator(const QString& wording) {
    return persianWording(wording) ? QStringLiteral(" ، ") : QStringLiteral(" · ");
}

// Trimming serves the test for blank text alone; the text returned keeps its spaces, so " Lunch "
// stays as it is and "   " becomes the "notRecorded" text. The number 0 is a real value and reads
// "0".
QString recordText(const QString& wording, const Json& value) {
    const QString text = looseText(value);
    if (value.is_null() || text.trimmed().isEmpty())
        return word(wording, QStringLiteral("notRecorded"));
    return text;
}

// Gives the short label of lists and records, such as "Hours worked" for "hours"; the table holds
// separate texts like "By hours worked" for the allocation dialog.
QString methodLabel(const QString& wording, const Json& method) {
    if (method.is_string()) {
        static const QHash<QString, QString> labels{{QStringLiteral("equal"), QStringLiteral("labelEqual")},
                                                    {QStringLiteral("hours"), QStringLiteral("labelHours")},
                                                    {QStringLiteral("role"), QStringLiteral("labelRole")},
                                                    {QStringLiteral("named"), QStringLiteral("labelNamed")}};
        // The match is exact and case-sensitive. "Equal" is not found and falls through to
        // recordText, which shows it unchanged, so a method added later still reads as something.
        const auto known = labels.constFind(looseText(method));
        if (known != labels.cend())
            return word(wording, *known);
    }
    return recordText(wording, method);
}

// Shows an amount only when the JSON holds a number: the string "12" counts as not recorded,
// whereas pageMoney shows it as zero.
QString recordMoney(const QString& wording, const Json& pence, const Json& currency) {
    if (!pence.is_number())
        return word(wording, QStringLiteral("notRecorded"));
    // Null alone stands for pounds here; a currency that is present is passed on as its own text.
    const QString code = currency.is_null() ? QStringLiteral("gbp") : looseText(currency);
    // The Persian digits and the direction marks are added last, round the finished amount. 1250
    // pence in gbp is first £12.50, and in the Persian wordings it becomes £۱۲٫۵۰ between isolate
    // marks.
    return isolatedNumber(wording, moneyText(wholePence(pence), code));
}

// recordText comes first, so a missing value is already the "notRecorded" text; that does not
// parse as a date and is returned by the same path as "next Tuesday".
QString recordDate(const QString& wording, const Json& value) {
    const QString text = recordText(wording, value);
    const std::optional<QDateTime> at = isoMoment(text);
    if (!at)
        return text;
    // Moves the moment to the zone of the device before formatting. With the device on UTC, 14:05
    // at +02:00 reads 12:05.
    return LocalDateFormat::dateTime(languageOf(wording))->format(at->toLocalTime());
}

// Takes a year and month such as "2025-03" and names the month that holds its first day. In
// Persian that day, 1 March 2025, falls in Esfand 1403, so the label is اسفند ۱۴۰۳ although most
// of March lies in the next month.
QString recordMonth(const QString& wording, const Json& value) {
    const QString text = recordText(wording, value);
    // Checks the shape before a day is added: "2025-3" and "March" stop here and are returned as
    // they came. The pattern is static so that it is compiled once.
    static const QRegularExpression yearMonth(QStringLiteral("^\\d{4}-\\d{2}$"));
    if (!yearMonth.match(text).hasMatch())
        return text;
    const QDate first = QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate);
    // The pattern lets through numbers that are no month. "2025-13" becomes "2025-13-01", which is
    // not a date, and the text without the added day is returned.
    if (!first.isValid())
        return text;
    return LocalDateFormat::yMMMM(languageOf(wording))->format(first.startOfDay());
}

// For totals where a missing amount means none: wholePence turns null into 0, so the result is
// £0.00 and not the "notRecorded" text.
QString pageMoney(const QString& wording, const Json& pence, const Json& currency) {
    // An empty currency counts as pounds here as well as a null one, which is wider than the test
    // in recordMoney.
    const QString code =
        currency.is_null() || looseText(currency).isEmpty() ? QStringLiteral("gbp") : looseText(currency);
    return isolatedNumber(wording, moneyText(wholePence(pence), code));
}

// English text is returned as received, even a full ISO moment; the Persian wordings alone are
// reformatted, and without the time of day. Null gives empty text, so a caller that wants a "not
// recorded" text uses recordDate.
QString pageDate(const QString& wording, const Json& value) {
    const QString text = looseText(value);
    if (persianWording(wording)) {
        // The language is given as "fa" for both Persian wordings. Text such as "soon" gives no
        // moment and falls through to the return below.
        if (const std::optional<QDateTime> at = isoMoment(text))
            return AccountDates::format(*at, QStringLiteral("fa"));
    }
    return text;
}

// Brings a JSON value to whole pence for both money functions. Strings, null and booleans are not
// numbers and give 0, so a caller that must tell a missing amount from zero has to check first, as
// recordMoney does.
qint64 wholePence(const Json& value) {
    if (value.is_number_integer()) {
        // is_number_integer holds for signed and unsigned values alike. An unsigned value above
        // 9223372036854775807 does not fit in a qint64 and could come out negative, so it becomes
        // 0 before the conversion below.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return 0;
        return value.get<qint64>();
    }
    if (value.is_number_float())
        return truncatedPence(value.get<double>());
    return 0;
}

} // namespace brenvik::tip_words
