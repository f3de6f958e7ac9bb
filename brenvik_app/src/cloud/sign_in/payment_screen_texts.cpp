/*
 * Turns a billing record into what the payment screen says, in English or Persian. paymentViewOf
 * picks the view, and paymentWording then fills the title, text, button and follow-up line for it
 * from one word table. The pay view's text is the exception: payText assembles it from the archive
 * date, the amount owed and whether the reader is the owner. Nothing is kept between calls except
 * the constant table, so the same input gives the same wording.
 */
#include "brenvik_app/src/cloud/sign_in/payment_screen_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/money.h"

namespace brenvik {

namespace {

// Built on the first call and shared from then on. Each entry holds the English wording first and
// the Persian second, and callers find it by its exact key, so renaming a key means changing every
// lookup of it.
const WordTable& words() {
    static const WordTable table{
        {QStringLiteral("checking"), {u"Checking…", u"در حال بررسی…"}},
        {QStringLiteral("otherWorkspace"), {u"Other workspace", u"فضای کاری دیگر"}},
        {QStringLiteral("signOut"), {u"Sign out", u"خروج از حساب"}},
        {QStringLiteral("payNow"), {u"Pay now", u"پرداخت اکنون"}},
        {QStringLiteral("updatePayment"),
         {u"Update card or Direct Debit", u"به\u200Cروزرسانی کارت یا برداشت مستقیم"}},
        {QStringLiteral("checkAgain"), {u"Check again", u"بررسی دوباره"}},
        {QStringLiteral("paidContinue"), {u"I’ve paid — continue", u"پرداخت کردم — ادامه"}},
        {QStringLiteral("restoringTitle"), {u"Restoring your data", u"در حال بازگرداندن داده\u200Cهای شما"}},
        {QStringLiteral("restoringText"),
         {u"Thank you for paying. Everything is being restored from the archive; this can take a few "
          u"minutes. We’ll email you when it’s back.",
          u"از پرداختتان سپاسگزاریم. همه\u200Cچیز در حال بازگشت از بایگانی است؛ ممکن است چند دقیقه طول بکشد. "
          u"وقتی برگشت، به شما ایمیل می\u200Cزنیم."}},
        {QStringLiteral("notReceived"),
         {u"We haven’t received the payment yet. It can take a minute (a Direct Debit a few days); try again "
          u"shortly.",
          u"هنوز پرداخت به دست ما نرسیده است. ممکن است یک دقیقه (برداشت مستقیم چند روز) طول بکشد؛ کمی بعد "
          u"دوباره امتحان کنید."}},
        {QStringLiteral("inactiveTitle"),
         {u"This workspace’s plan isn’t active", u"طرح این فضای کاری فعال نیست"}},
        {QStringLiteral("inactiveText"),
         {u"It opens here once its plan is active.", u"وقتی طرحش فعال شود، اینجا باز می\u200Cشود."}},
        {QStringLiteral("notActiveYet"), {u"It isn’t active yet.", u"هنوز فعال نشده است."}},
        {QStringLiteral("archivedTitle"), {u"Your account was archived", u"حساب شما بایگانی شد"}},
        {QStringLiteral("ownerOnly"),
         {u"Only the workspace owner can pay.", u"فقط مالک این فضای کاری می\u200Cتواند پرداخت کند."}},
    };
    return table;
}

// An exact match: "fa" is Persian here, while "fa-IR" is not and would get the English sentences
// of payText.
bool persian(const QString& locale) {
    return locale == u"fa";
}

// The day, the month's name and the year: Solar Hijri in Persian.
QString paymentLongDate(const QDateTime& date, const QString& locale) {
    // Any locale but "fa" is formatted as "en", because payText writes its sentences in English
    // for all of them; a "de" month name would end up inside an English sentence.
    return LocalDateFormat::forPattern(QStringLiteral("d MMMM y"),
                                       persian(locale) ? locale : QStringLiteral("en"))
        ->format(date);
}

// Why the workspace is archived and what paying does, for the pay view.
QString payText(const PaymentProblem& problem, bool owner, const QString& locale) {
    const bool fa = persian(locale);
    // The text is put together from up to three sentences: when and why the account was archived,
    // what paying does, and for those who are not the owner, who can pay.
    QString archived;
    // Without a date the sentence is worded anew instead of leaving a gap after "on".
    if (problem.archivedAt) {
        const QString date = paymentLongDate(*problem.archivedAt, locale);
        archived = fa ? QStringLiteral("حساب شما در ") + date +
                            QStringLiteral(" بهخاطر صورت\u200Cحساب\u200Cهای پرداخت\u200Cنشده بایگانی شد.")
                      : QStringLiteral("Your account was archived on ") + date +
                            QStringLiteral(" because of unpaid invoices.");
    } else {
        archived = fa ? QStringLiteral("حساب شما بهخاطر صورت\u200Cحساب\u200Cهای پرداخت\u200Cنشده بایگانی شد.")
                      : QStringLiteral("Your account was archived because of unpaid invoices.");
    }
    QString kept;
    // An amount is named only above zero. 1250 gives "Pay … to restore everything." with the
    // formatted sum, while 0, a negative number or no amount gives "Pay to restore everything."
    if (problem.amountCents && *problem.amountCents > 0) {
        // A problem that names no currency is shown in pounds.
        const QString amount = money(*problem.amountCents, problem.currency.value_or(QStringLiteral("gbp")));
        // The isolate characters U+2066 and U+2069 around the amount keep its sign and digits in
        // left-to-right order inside the right-to-left sentence.
        kept = fa ? QStringLiteral("داده\u200Cهای شما ۱۲ ماه با امنیت نگه داشته می\u200Cشود. برای بازگرداندن "
                                   "همه\u200Cچیز ") +
                        QChar(0x2066) + amount + QChar(0x2069) + QStringLiteral(" بپردازید.")
                  : QStringLiteral("Your data is kept safely for 12 months. Pay ") + amount +
                        QStringLiteral(" to restore everything.");
    } else {
        kept = fa ? QStringLiteral("داده\u200Cهای شما ۱۲ ماه با امنیت نگه داشته می\u200Cشود. برای بازگرداندن "
                                   "همه\u200Cچیز پرداخت کنید.")
                  : QStringLiteral("Your data is kept safely for 12 months. Pay to restore everything.");
    }
    QString text = archived + u' ' + kept;
    if (!owner) {
        // The result of constFind is dereferenced directly, so "ownerOnly" has to stay in the
        // table.
        const TwoWordings& only = *words().constFind(QStringLiteral("ownerOnly"));
        text += u' ' + QString::fromUtf16(fa ? only.fa : only.en);
    }
    // Digits are converted once, over the finished text, so those of the date and the amount come
    // out the same way as the "۱۲" already written in Persian.
    return fa ? persianDigits(text) : text;
}

} // namespace

// The status decides first: a billing that is "active" is inactive here even if its problem says
// restoring, because there is no archive to wait for. Among archived ones, restoring goes before
// pay, so someone whose data is already coming back is not asked for money again.
PaymentView paymentViewOf(const std::optional<Billing>& billing) {
    if (!billing || billing->status != u"archived")
        return PaymentView::inactive;
    if (billing->paymentProblem && billing->paymentProblem->restoring)
        return PaymentView::restoring;
    return PaymentView::pay;
}

QString paymentViewName(PaymentView view) {
    // The switch has no default, which lets a compiler warn when a new view is added but not named
    // here.
    switch (view) {
    case PaymentView::restoring:
        return QStringLiteral("restoring");
    case PaymentView::pay:
        return QStringLiteral("pay");
    case PaymentView::inactive:
        break;
    }
    return QStringLiteral("inactive");
}

// The braces fill PaymentWording by position: title, text, check, stillArchived. Swapping two of
// them would still compile, as all four are strings.
PaymentWording paymentWording(PaymentView view, const std::optional<Billing>& billing, bool owner,
                              const QString& locale) {
    const auto word = [&locale](const char* name) { return wordIn(words(), QLatin1String(name), locale); };
    switch (view) {
    case PaymentView::restoring:
        return {word("restoringTitle"), word("restoringText"), word("checkAgain"), word("notReceived")};
    case PaymentView::pay: {
        // An archived billing may come without a problem record; an empty one then stands in, so
        // that payText has something to read.
        const PaymentProblem problem =
            billing && billing->paymentProblem ? *billing->paymentProblem : PaymentProblem{};
        return {word("archivedTitle"), payText(problem, owner, locale), word("paidContinue"),
                word("notReceived")};
    }
    case PaymentView::inactive:
        break;
    }
    // Also the answer for a value outside the enum, so every path returns a complete wording.
    return {word("inactiveTitle"), word("inactiveText"), word("checkAgain"), word("notActiveYet")};
}

// Goes to the same table as paymentWording, so the screen's fixed labels and the wording of its
// views are kept in one place.
QString paymentWord(const QString& name, const QString& locale) {
    return wordIn(words(), name, locale);
}

} // namespace brenvik
