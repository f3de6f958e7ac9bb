#include "brenvik_app/src/cloud/pages/transfer/transfer_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"

#include <QHash>
#include <QLocale>

#include <typeinfo>

namespace brenvik {

namespace {

// One text in both languages. The pointers refer to string literals, which last as long as the
// program, so nothing here is owned or freed. Both strings of a pair have to carry the same
// placeholders, because transferText fills whichever one it picks from the same list of values.
struct TransferTwin {
    const char* english;
    const char* persian;
};

// The table is built on the first call and then kept. A key must match the one passed to
// transferText exactly, case included, and the names in braces must match TransferValue::name; a
// misspelt placeholder stays visible in the shown text.
const QHash<QString, TransferTwin>& texts() {
    static const QHash<QString, TransferTwin> table{
        {QStringLiteral("giveTitle"),
         {"Give this business to someone else",
          "واگذاری این کسب‌وکار به شخص دیگر"}},
        {QStringLiteral("giveIntro"),
         {"Selling it, or handing it on? The new owner takes it with everything in it. It takes "
          "several days, on purpose: nobody holding your phone can do it.",
          "آن را می‌فروشید یا واگذار می‌کنید؟ مالک "
          "جدید آن را با همه چیزش تحویل می‌گیرد. "
          "این کار عمداً چند روز طول می‌کشد: کسی "
          "که فقط گوشی شما را دارد نمی‌تواند آن را "
          "انجام دهد."}},
        {QStringLiteral("loading"),
         {"Loading business transfers…",
          "در حال بارگیری واگذاری‌های کسب‌وکار…"}},
        {QStringLiteral("updating"),
         {"Updating business transfer…",
          "در حال به‌روزرسانی واگذاری کسب‌وکار…"}},
        {QStringLiteral("tryAgain"), {"Try again", "دوباره تلاش کنید"}},
        {QStringLiteral("chipConfirming"), {"Waiting for your email", "در انتظار تأیید ایمیل شما"}},
        {QStringLiteral("chipAccepted"), {"Accepted by them", "پذیرفته شد"}},
        {QStringLiteral("chipWaiting"), {"Waiting", "در انتظار"}},
        {QStringLiteral("toLine"), {"To {x}", "به {x}"}},
        {QStringLiteral("confirmBy"),
         {"Open the link we emailed you before {date} to confirm. Nothing happens without it.",
          "برای تأیید، لینکی را که برایتان ایمیل "
          "کردیم پیش از {date} باز کنید. بدون آن "
          "هیچ اتفاقی نمی‌افتد."}},
        {QStringLiteral("confirmNoDate"),
         {"Open the confirmation link we emailed you. The deadline is not available. Nothing happens "
          "without your confirmation.",
          "لینک تأییدی را که برایتان ایمیل کردیم "
          "باز کنید. مهلت آن مشخص نیست. بدون تأیید "
          "شما هیچ اتفاقی نمی‌افتد."}},
        {QStringLiteral("noDate"),
         {"The transfer date is not available yet. Until it completes, you can cancel here or with "
          "the link in our emails.",
          "تاریخ واگذاری هنوز مشخص نیست. تا پایان "
          "آن می‌توانید اینجا یا با لینک ایمیل‌های "
          "ما لغوش کنید."}},
        {QStringLiteral("acceptedOn"),
         {"It happens on {date}. Until then you can cancel here, or with the link in our emails.",
          "در {date} انجام می‌شود. تا آن زمان "
          "می‌توانید اینجا یا با لینک ایمیل‌های ما "
          "لغوش کنید."}},
        {QStringLiteral("waitingOn"),
         {"It happens on {date}, once they accept. Until then you can cancel here, or with the link "
          "in our emails.",
          "اگر بپذیرند، در {date} انجام می‌شود. تا "
          "آن زمان می‌توانید اینجا یا با لینک "
          "ایمیل‌های ما لغوش کنید."}},
        {QStringLiteral("cancelTransfer"), {"Cancel the transfer", "لغو واگذاری"}},
        {QStringLiteral("cannotNow"),
         {"This business cannot be transferred right now. Try again later.",
          "این کسب‌وکار اکنون قابل واگذاری نیست. "
          "بعداً دوباره تلاش کنید."}},
        {QStringLiteral("startButton"),
         {"Give this business to someone else…",
          "واگذاری این کسب‌وکار به شخص دیگر…"}},
        {QStringLiteral("giveDialogTitle"),
         {"Give {business} to someone else?", "{business} را به شخص دیگری واگذار "
                                              "می‌کنید؟"}},
        {QStringLiteral("giveBody"),
         {"They become its owner, and you lose access to it. Its website, menu, AI, team, numbers "
          "and domains go with it. Card payments are disconnected: money for orders before stays "
          "yours, and they connect their own bank. Your cards come off its billing.\n\nFor your "
          "safety it’s slow: we email you a link to confirm, then it waits {days} days, with an "
          "email every day. Signing in again anywhere, or changing your password, email or two-step "
          "sign-in, cancels it.",
          "او مالک آن می‌شود و شما دیگر به آن "
          "دسترسی ندارید. وب‌سایت، منو، هوش "
          "مصنوعی، تیم، شماره‌ها و دامنه‌هایش "
          "همراه آن می‌روند. پرداخت‌های کارتی قطع "
          "می‌شوند: پول سفارش‌های قبلی مال شما "
          "می‌ماند و او بانک خودش را وصل می‌کند. "
          "کارت‌های شما از صورت‌حساب آن برداشته "
          "می‌شوند.\n\nبرای امنیت شما کند است: "
          "لینکی برای تأیید برایتان ایمیل می‌کنیم، "
          "سپس {days} روز صبر می‌کند و هر روز "
          "ایمیلی می‌فرستد. ورود دوباره در هر "
          "جایی، یا تغییر رمز عبور، ایمیل یا ورود "
          "دومرحله‌ای، آن را لغو می‌کند."}},
        {QStringLiteral("theirEmail"), {"Their email", "ایمیل او"}},
        {QStringLiteral("theirName"), {"Their name (optional)", "نام او (اختیاری)"}},
        {QStringLiteral("continue"), {"Continue", "ادامه"}},
        {QStringLiteral("confirmItsYou"), {"Confirm it’s you", "تأیید کنید که خودتان هستید"}},
        {QStringLiteral("giveItAway"), {"Give it away", "واگذار کن"}},
        {QStringLiteral("startedSnack"),
         {"Now open the link we emailed you ({x}) within 24 hours to confirm.",
          "اکنون لینکی را که برایتان ایمیل کردیم "
          "({x}) ظرف ۲۴ ساعت باز کنید تا تأیید شود."}},
        {QStringLiteral("yourEmail"), {"your email", "ایمیل شما"}},
        {QStringLiteral("cancelledSnack"),
         {"Cancelled. The business stays yours.",
          "لغو شد. کسب‌وکار مال شما می‌ماند."}},
        {QStringLiteral("offeredTitle"), {"Offered to you", "پیشنهادشده به شما"}},
        {QStringLiteral("handoverSubtitle"),
         {"Set up for you by Brenvik",
          "برنویک آن را برای شما راه‌اندازی کرده "
          "است"}},
        {QStringLiteral("fromLine"), {"From {x}", "از {x}"}},
        {QStringLiteral("itsOwner"), {"Its owner", "مالک آن"}},
        {QStringLiteral("decline"), {"Decline", "رد کردن"}},
        {QStringLiteral("takeIt"), {"Take it", "قبول می‌کنم"}},
        {QStringLiteral("acceptedNoDate"),
         {"Accepted. The transfer date is not available yet.", "پذیرفته شد. تاریخ واگذاری هنوز مشخص "
                                                               "نیست."}},
        {QStringLiteral("acceptedFrom"),
         {"Accepted: yours from {date}.", "پذیرفته شد: از {date} مال شماست."}},
        {QStringLiteral("takeTitle"), {"Take {business}?", "{business} را تحویل می‌گیرید؟"}},
        {QStringLiteral("handoverText"),
         {"Brenvik set it up for you. Once it’s yours: choose your plan and add your card within a "
          "week, and connect your own bank to take card payments.",
          "برنویک آن را برای شما راه‌اندازی کرده "
          "است. وقتی مال شما شد: ظرف یک هفته "
          "طرح‌تان را انتخاب و کارتتان را اضافه "
          "کنید، و برای دریافت پرداخت‌های کارتی "
          "بانک خودتان را وصل کنید."}},
        {QStringLiteral("givingNow"),
         {"{sender} is giving it to you. Then add your card for its plan and connect your own bank "
          "to take card payments.",
          "{sender} آن را به شما واگذار می‌کند. "
          "سپس کارتتان را برای طرح آن اضافه کنید و "
          "برای دریافت پرداخت‌های کارتی بانک "
          "خودتان را وصل کنید."}},
        {QStringLiteral("givingFrom"),
         {"{sender} is giving it to you, from {date}. Then add your card for its plan and connect "
          "your own bank to take card payments.",
          "{sender} آن را از {date} به شما واگذار "
          "می‌کند. سپس کارتتان را برای طرح آن "
          "اضافه کنید و برای دریافت پرداخت‌های "
          "کارتی بانک خودتان را وصل کنید."}},
        {QStringLiteral("acceptTerms"),
         {"I accept Brenvik’s terms", "شرایط برنویک را می‌پذیرم"}},
        {QStringLiteral("readTerms"), {"Read the terms", "خواندن شرایط"}},
        {QStringLiteral("termsNeeded"),
         {"Read and accept the terms to continue.", "برای ادامه، شرایط را بخوانید و بپذیرید."}},
        {QStringLiteral("keepHelp"),
         {"Keep Brenvik helping me for {days} days", "برنویک {days} روز دیگر کمکم کند"}},
        {QStringLiteral("notNow"), {"Not now", "اکنون نه"}},
        {QStringLiteral("isYours"), {"{business} is yours.", "{business} مال شماست."}},
        {QStringLiteral("acceptedSnack"),
         {"Accepted. {business} is yours from {date}.", "پذیرفته شد. {business} از {date} مال "
                                                        "شماست."}},
        {QStringLiteral("soon"), {"soon", "به‌زودی"}},
    };
    return table;
}

} // namespace

QString transferWording(const QString& given, const QObject* context) {
    return shownWording(given, context);
}

// Looks the key up, picks the language, fills the placeholders and converts digits, in that order.
// For example, "keepHelp" with the value days = "7" gives "Keep Brenvik helping me for 7 days" in
// the "en" wording.
QString transferText(const char* key, const QString& wording, const QList<TransferValue>& values) {
    const auto found = texts().constFind(QLatin1String(key));
    // An unknown key is shown as it is instead of failing, so a typo turns up as the bare key on
    // the screen. The table's strings are UTF-8 and need fromUtf8; the key is read as Latin-1, so
    // keys should stay plain ASCII.
    QString text = found == texts().constEnd()
                       ? QLatin1String(key)
                       : QString::fromUtf8(persianWording(wording) ? found->persian : found->english);
    // Only this wording gets Persian digits; "fa" picks the same Persian texts but leaves digits
    // as they were written.
    const bool digits = wording == u"faDigits";
    for (const TransferValue& value : values) {
        // The final conversion runs over the whole text, values included, so a value that keeps
        // its digits is marked with latinSpan beforehand. A name such as "Cafe 21" stays as typed,
        // while a day count of "7" passed with keepDigits false becomes "۷".
        const QString shown = digits && value.keepDigits ? latinSpan(value.value) : value.value;
        // Every occurrence of the placeholder is replaced, and a value whose name does not appear
        // in the text changes nothing.
        text.replace(u'{' + QLatin1String(value.name) + u'}', shown);
    }
    return digits ? persianDigits(text) : text;
}

// The marks are a left-to-right isolate and its closing pop. Without them the punctuation of an
// address could be reordered by the right-to-left text around it. They are invisible but part of
// the string, so the result is two characters longer than the address and does not compare equal
// to it.
QString isolatedAddress(const QString& address) {
    return QChar(0x2066) + address + QChar(0x2069);
}

// Both Persian wordings ask for the same "fa" date; for Persian digits the result has to go
// through transferText as a value with keepDigits false.
QString transferDateText(const std::optional<QDateTime>& date, const QString& wording) {
    if (!date)
        return transferText("soon", wording);
    return AccountDates::format(*date, persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en"));
}

// Takes no wording because the grouping is the same for each: 1000 becomes "1,000" with Latin
// digits. Persian digits come from transferText, which converts the value when keepDigits is
// false; left at its default of true, the number would stay Latin.
QString transferDaysText(qint64 days) {
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(days);
}

// Sorts a stored exception by rethrowing it and letting the handlers pick. The failure must hold
// an exception, since rethrowing a null pointer is undefined. A refusal by the cloud returns at
// once and is not logged here; the other two handlers log and fall through to the generic text.
QString transferFailureText(const char* action, const std::exception_ptr& failure, const QString& wording) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.message();
    } catch (const std::exception& other) {
        // typeid on a reference to a polymorphic type names the class actually thrown, not
        // std::exception, so the log still tells the kind of failure.
        qWarning("%s failed without an answer of the cloud: %s", action, typeid(other).name());
    } catch (...) {
        qWarning("%s failed without an answer of the cloud", action);
    }
    return genericFailureText(wording);
}

} // namespace brenvik
