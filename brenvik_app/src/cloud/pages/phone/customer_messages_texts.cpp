/*
 * Looks up the wording of the messages page and formats the values shown in it. Fixed texts sit in
 * one table as English and Persian pairs; word returns one as it stands, while fill also puts
 * values into its placeholders. The other functions turn a date, a status word, a number of
 * seconds or a length into display text. Nothing here reports an error: an unknown name, status or
 * date comes back as the text that was passed in. The only state is two tables, each built on
 * first use and not changed afterwards.
 */
#include "brenvik_app/src/cloud/pages/phone/customer_messages_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QDateTime>
#include <QHash>

namespace brenvik::customer_messages_texts {

namespace {

// Both pointers refer to string literals, which live as long as the program, so an entry can be
// copied freely and owns nothing. The literals end in a null character, which is how
// QString::fromUtf16 finds their length when it is given none.
struct MessagesTwin {
    const char16_t* english;
    const char16_t* persian;
};

// The table is a function-local static: built once, on the first call, and handed out by const
// reference, so iterators into it stay valid. Many Persian texts are written as adjacent literals
// that join into one string. The space at the end of each piece is part of the text, and dropping
// it would run two words together.
const QHash<QString, MessagesTwin>& texts() {
    static const QHash<QString, MessagesTwin> table{
        {QStringLiteral("heading"),
         {u"Messages and number usage", u"پیامک‌ها و مصرف شماره"}},
        {QStringLiteral("intro"),
         {u"Customer SMS and replies. Texts cost twice the provider’s cost, "
          u"including any provider charge for receiving replies.",
          u"پیامک‌های "
          u"مشتریان "
          u"و "
          u"پاسخ‌ها. "
          u"هزینهٔ "
          u"هر "
          u"پیامک "
          u"دو "
          u"برابر "
          u"هزینهٔ "
          u"ارائه‌دهنده "
          u"است، "
          u"همراه "
          u"با "
          u"هر "
          u"هزینه‌ای "
          u"که "
          u"ارائه‌دهنده "
          u"برای "
          u"دریافت "
          u"پاسخ‌ها "
          u"می‌گیرد."}},
        {QStringLiteral("tryAgain"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("noNumbers"),
         {u"Connect a phone number in Lines first.", u"اول "
                                                     u"در "
                                                     u"بخش "
                                                     u"خط‌ها "
                                                     u"یک "
                                                     u"شماره "
                                                     u"تلفن "
                                                     u"وصل "
                                                     u"کنید."}},
        {QStringLiteral("numberLabel"), {u"Number", u"شماره"}},
        {QStringLiteral("creditLeft"),
         {u"SMS credit left: ", u"اعتبار پیامک باقی‌مانده: "}},
        {QStringLiteral("creditNote"),
         {u"Pending texts reserve credit until the provider confirms the cost. "
          u"Calls use the business’s shared call plan or AI allowance.",
          u"پیامک‌های "
          u"در "
          u"انتظار "
          u"تا "
          u"وقتی "
          u"ارائه‌دهنده "
          u"هزینه "
          u"را "
          u"تأیید "
          u"کند "
          u"اعتبار "
          u"را "
          u"رزرو "
          u"می‌کنند. "
          u"تماس‌ها "
          u"از "
          u"طرح "
          u"تماس "
          u"مشترک "
          u"کسب‌وکار "
          u"یا "
          u"سهمیهٔ "
          u"هوش "
          u"مصنوعی "
          u"استفاده "
          u"می‌کنند."}},
        {QStringLiteral("thisMonth"), {u"This month: %1 calls · %2 minutes", u"این ماه: %1 تماس، %2 دقیقه"}},
        {QStringLiteral("addCredit"),
         {u"Add credit on website", u"افزودن اعتبار در وب‌سایت"}},
        {QStringLiteral("creditWaits"),
         {u"Credit purchases await activation.", u"خرید "
                                                 u"اعتبار "
                                                 u"در "
                                                 u"انتظار "
                                                 u"فعال‌سازی "
                                                 u"است."}},
        {QStringLiteral("byBrenvik"),
         {u"Texts to your customers are sent by Brenvik for you, with your "
          u"business name: order updates and payment links. Replies and saved "
          u"messages are shown here.",
          u"پیامک‌های "
          u"مشتریان "
          u"شما "
          u"را "
          u"برنویک "
          u"با "
          u"نام "
          u"کسب‌وکارتان "
          u"برایتان "
          u"می‌فرستد: "
          u"به‌روزرسانی "
          u"سفارش‌ها "
          u"و "
          u"پیوندهای "
          u"پرداخت. "
          u"پاسخ‌ها "
          u"و "
          u"پیام‌های "
          u"ذخیره‌شده "
          u"اینجا "
          u"نشان "
          u"داده "
          u"می‌شوند."}},
        {QStringLiteral("smsWaits"),
         {u"Customer SMS awaits activation. Saved messages and replies are still "
          u"shown.",
          u"پیامک "
          u"مشتریان "
          u"در "
          u"انتظار "
          u"فعال‌سازی "
          u"است. "
          u"پیام‌های "
          u"ذخیره‌شده "
          u"و "
          u"پاسخ‌ها "
          u"همچنان "
          u"نشان "
          u"داده "
          u"می‌شوند."}},
        {QStringLiteral("toLabel"), {u"Customer number (with country code)", u"شمارهٔ مشتری (با کد کشور)"}},
        {QStringLiteral("messageLabel"), {u"Message", u"پیام"}},
        {QStringLiteral("sendNote"),
         {u"Send service messages to your customers. Only send marketing when the "
          u"customer has agreed to receive it.",
          u"برای "
          u"مشتریان "
          u"پیام‌های "
          u"خدماتی "
          u"بفرستید. "
          u"پیام "
          u"تبلیغاتی "
          u"را "
          u"فقط "
          u"وقتی "
          u"بفرستید "
          u"که "
          u"مشتری "
          u"دریافتش "
          u"را "
          u"پذیرفته "
          u"باشد."}},
        {QStringLiteral("chooseCustomer"), {u"Choose customer", u"انتخاب مشتری"}},
        {QStringLiteral("chooseTitle"), {u"Choose a customer", u"انتخاب یک مشتری"}},
        {QStringLiteral("noCustomerPhones"),
         {u"No customer phone numbers saved.", u"هیچ شمارهٔ تلفن مشتری ذخیره نشده است."}},
        {QStringLiteral("send"), {u"Send SMS", u"ارسال پیامک"}},
        {QStringLiteral("sending"), {u"Sending…", u"در حال ارسال…"}},
        {QStringLiteral("refresh"),
         {u"Refresh messages and credit", u"به‌روزرسانی پیام‌ها و اعتبار"}},
        {QStringLiteral("empty"), {u"No customer messages yet.", u"هنوز پیامی از مشتریان نیست."}},
        {QStringLiteral("reply"), {u"Reply", u"پاسخ"}},
        {QStringLiteral("sent"), {u"Sent", u"ارسال‌شده"}},
        {QStringLiteral("costPending"), {u"cost pending", u"هزینه در انتظار"}},
    };
    return table;
}

} // namespace

// An unknown name is returned unchanged, so a mistyped key shows up on the page as the key itself.
// inWording takes the Persian text before the English one; swapping them would still compile,
// since both are strings.
QString word(const QString& wording, const QString& name) {
    const auto found = texts().constFind(name);
    if (found == texts().constEnd())
        return name;
    return inWording(wording, QString::fromUtf16(found->persian), QString::fromUtf16(found->english));
}

QString fill(const QString& wording, const QString& name, const QStringList& values) {
    const auto found = texts().constFind(name);
    QString pattern = found == texts().constEnd()
                          ? name
                          : (persianWording(wording) ? QString::fromUtf16(found->persian)
                                                     : QString::fromUtf16(found->english));
    QString text;
    // The result is built in a separate string and inserted values are not scanned again, so a
    // value that itself contains "%2" appears literally. Replacing placeholders one after another
    // in the same string would lose that.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A placeholder is a percent sign and exactly one digit, so "%12" means the first value
        // followed by "2". A percent sign before anything else, or at the very end, is copied as
        // ordinary text.
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            // Placeholders count from 1 and the list from 0, so "%1" reads values.at(0). "%0"
            // gives -1, and like a number beyond the list it inserts nothing.
            const int index = pattern.at(i + 1).digitValue() - 1;
            text += index >= 0 && index < values.size() ? values.at(index) : QString();
            // Steps over the digit; the loop's own increment then moves past the placeholder.
            ++i;
            continue;
        }
        text += c;
    }
    // Digits are converted last, over the whole text, so those inside the inserted values change
    // too. Only "faDigits" does this; "fa" keeps the digits as they were given.
    return wording == u"faDigits" ? persianDigits(text) : text;
}

QString messageDateLabel(const QString& wording, const QString& text) {
    if (!persianWording(wording))
        return text;
    // A time with "Z" or an offset is read as that instant and moved to the device's zone below;
    // one without either is already taken as local time.
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // An empty or malformed text parses to an invalid date and is shown as received.
    if (!at.isValid())
        return text;
    return LocalDateFormat::forPattern(QStringLiteral("d MMM y، HH:mm"), QStringLiteral("fa"))
        ->format(at.toLocalTime());
}

// The match is exact and case-sensitive: "sent" is translated, while "Sent" is passed through.
QString messageStatusLabel(const QString& wording, const QString& status) {
    if (!persianWording(wording))
        return status;
    static const QHash<QString, QString> persian{
        {QStringLiteral("received"), QStringLiteral("دریافت‌شده")},
        {QStringLiteral("sent"), QStringLiteral("ارسال‌شده")},
        {QStringLiteral("sending"), QStringLiteral("در حال ارسال")},
        {QStringLiteral("delivered"), QStringLiteral("تحویل‌شده")},
        {QStringLiteral("queued"), QStringLiteral("در صف ارسال")},
        {QStringLiteral("pending"), QStringLiteral("در انتظار")},
        {QStringLiteral("failed"), QStringLiteral("ناموفق")},
        {QStringLiteral("undelivered"), QStringLiteral("تحویل نشد")},
        {QStringLiteral("accepted"), QStringLiteral("پذیرفته‌شده")},
        {QStringLiteral("scheduled"), QStringLiteral("زمان‌بندی‌شده")},
        {QStringLiteral("cancelled"), QStringLiteral("لغوشده")},
        {QStringLiteral("unknown"), QStringLiteral("نامشخص")},
    };
    // The second argument is the fallback, so a status word missing from the table still reaches
    // the page.
    return persian.value(status, status);
}

// Rounds to one decimal: 100 seconds is 1.666… minutes and gives "1.7", and 0 gives "0.0".
// QString::number ignores the locale, so the separator is a dot in every wording.
QString minutesOf(double seconds) {
    return QString::number(seconds / 60.0, 'f', 1);
}

// The length is not capped at the limit, so a text that is too long shows as "1605/1600". Digits
// are converted for every wording that persianWording accepts, unlike in fill, which tests for
// "faDigits" alone.
QString counter(const QString& wording, qsizetype length, qsizetype most) {
    const QString text = QString::number(length) + u'/' + QString::number(most);
    return persianWording(wording) ? persianDigits(text) : text;
}

} // namespace brenvik::customer_messages_texts
