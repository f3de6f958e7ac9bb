/*
 * Holds the result page's texts in English and Persian and builds the phrases that carry an amount
 * or an item. `word` looks a text up by name, and callers fill its placeholders with `replace`.
 * Values put into Persian sentences are wrapped in left-to-right isolates so that their characters
 * keep their order. `boughtWords` names the purchase by its kind and tidies up when no item was
 * given.
 */
#include "brenvik_app/src/cloud/purchase/result/result_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::purchase_result {

namespace {

const WordTable& table() {
    // Built once, on first use. A placeholder such as {item} must be spelled the same in both
    // languages and in the code that fills it, or it stays visible in the text. The entries from
    // "number" to "plan" that are named after purchase kinds are looked up by the kind itself, so
    // renaming one breaks `boughtWords`.
    static const WordTable words = {
        {"appBar", {u"Your purchase", u"خرید شما"}},
        {"cancelledTitle", {u"Payment cancelled", u"پرداخت لغو شد"}},
        {"cancelledBody",
         {u"Nothing was charged. You can try again any time.",
          u"مبلغی کسر نشد. هر زمان خواستید "
          u"می‌توانید دوباره امتحان کنید."}},
        {"back", {u"Back", u"بازگشت"}},
        {"finishing", {u"Finishing your purchase…", u"در حال تکمیل خرید شما…"}},
        {"settingUp",
         {u"Paid. We’re setting it up now, this usually takes a few seconds.",
          u"پرداخت شد. در حال راه‌اندازی آن "
          u"هستیم؛ معمولاً چند ثانیه طول "
          u"می‌کشد."}},
        {"longWait",
         {u"This is taking longer than usual. You can close this page: it will show in your account as soon "
          u"as it’s ready.",
          u"این کار بیشتر از معمول طول کشیده "
          u"است. می‌توانید این صفحه را "
          u"ببندید: به محض آماده شدن در حساب "
          u"شما نشان داده می‌شود."}},
        {"processingTitle", {u"Payment processing", u"پرداخت در حال پردازش است"}},
        {"processingBody",
         {u"Your bank is still processing the payment. It will be added to your account as soon as it "
          u"clears.",
          u"بانک شما هنوز در حال پردازش "
          u"پرداخت است. به محض تأیید، به حساب "
          u"شما افزوده می‌شود."}},
        {"noRefund",
         {u"We couldn’t refund it automatically: please contact support and we’ll give it back.",
          u"نتوانستیم آن را به‌طور خودکار "
          u"بازپرداخت کنیم: لطفاً با "
          u"پشتیبانی تماس بگیرید تا آن را "
          u"برگردانیم."}},
        {"refunded",
         {u"{amount} has been refunded to your card automatically (it can take 5–10 days to show).",
          u"{amount} به‌طور خودکار به کارت شما "
          u"بازگردانده شد (ممکن است 5 تا 10 روز "
          u"طول بکشد تا دیده شود)."}},
        {"yourPayment", {u"Your payment", u"پرداخت شما"}},
        {"failedTitle",
         {u"We couldn’t set up {item}", u"نتوانستیم {item} را راه‌اندازی "
                                        u"کنیم"}},
        {"yourPurchase", {u"your purchase", u"خرید شما"}},
        {"notSetUp", {u"It couldn’t be set up.", u"راه‌اندازی نشد."}},
        {"added", {u"{what} has been added to your account", u"{what} به حساب شما افزوده شد"}},
        {"number", {u"Your phone number {item}", u"شمارهٔ تلفن شما {item}"}},
        {"domain", {u"Your domain {item}", u"دامنهٔ شما {item}"}},
        {"domain_renewal", {u"Your domain renewal", u"تمدید دامنهٔ شما"}},
        {"wallet_topup", {u"{item} of balance", u"{item} اعتبار"}},
        {"topupNoItem", {u"Your top-up of balance", u"شارژ اعتبار شما"}},
        {"minutes", {u"Your minutes", u"دقیقه‌های شما"}},
        {"phone_credit", {u"Your phone credit", u"اعتبار تلفن شما"}},
        {"backups", {u"Backups", u"پشتیبان‌گیری"}},
        {"website", {u"Your website plan", u"طرح وب‌سایت شما"}},
        {"plan", {u"Your plan", u"طرح شما"}},
        {"numberBody",
         {u"Calls to it reach your AI receptionist. Choose how it answers next.",
          u"تماس‌ها با آن به منشی هوش مصنوعی "
          u"شما می‌رسد. حالا انتخاب کنید "
          u"چگونه پاسخ دهد."}},
        {"readyBody", {u"It’s ready to use.", u"آمادهٔ استفاده است."}},
        {"setUpCalls", {u"Set up calls on this number", u"تنظیم تماس‌های این شماره"}},
        {"openDomains", {u"Open your domains", u"باز کردن دامنه‌های شما"}},
        {"openBilling", {u"Open Plan & billing", u"باز کردن طرح و صورت‌حساب"}},
        {"checkFailed", {u"We couldn’t check your purchase", u"نتوانستیم خرید شما را بررسی کنیم"}},
        {"tryAgain", {u"Try again", u"دوباره امتحان کنید"}},
    };
    return words;
}

QString twoDecimals(qint64 pence) {
    const bool negative = pence < 0;
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart and
    // negating it directly would overflow.
    const quint64 magnitude = negative ? 0 - quint64(pence) : quint64(pence);
    // The sign is written separately, as -5 pence has a whole part of 0 and would lose it: the
    // result is "-0.05". Padding keeps the zero in 1205, giving "12.05".
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString word(const QString& name, const QString& wording) {
    const auto found = table().constFind(name);
    // An unknown name comes back as the text itself, so a missing entry shows on the page instead
    // of failing.
    if (found == table().cend())
        return name;
    const QString persian = QString::fromUtf16(found->persian);
    return inWording(wording, persian, QString::fromUtf16(found->english));
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

QString isolated(const QString& wording, const QString& value) {
    if (!persianWording(wording))
        return value;
    // U+2066 opens a left-to-right isolate and U+2069 closes it. An empty value gives just the two
    // marks, which `boughtWords` removes again.
    return QChar(0x2066) + value + QChar(0x2069);
}

QString refundAmount(const QString& wording, qint64 pence, const std::optional<QString>& currency) {
    // No currency counts as pounds. Any other code is written in capitals before the number, so
    // 1250 in "eur" gives "EUR 12.50". The comparison is case-sensitive.
    const bool pounds = !currency || *currency == u"gbp";
    const QString amount = (pounds ? QStringLiteral("£") : currency->toUpper() + u' ') + twoDecimals(pence);
    if (!persianWording(wording))
        return amount;
    // Digits are converted first and the finished amount is then wrapped, so symbol, sign and
    // digits stay together inside one isolate.
    return isolated(wording, persianDigits(amount));
}

QString boughtWords(const QString& wording, const QString& kind, const std::optional<QString>& item) {
    // A missing item becomes an empty text here. For a number or a domain it leaves only a gap at
    // the end of the phrase, which the last lines clear; a top-up has its own text instead, as
    // "{item} of balance" would lose its beginning.
    const QString thing = isolated(wording, item.value_or(QString()));
    QString words;
    if (kind == u"number" || kind == u"domain")
        words = word(kind, wording).replace(QStringLiteral("{item}"), thing);
    else if (kind == u"wallet_topup")
        words = item ? word(kind, wording).replace(QStringLiteral("{item}"), thing)
                     : word(QStringLiteral("topupNoItem"), wording);
    else if (kind == u"minutes")
        words = item ? thing : word(kind, wording);
    else if (kind == u"domain_renewal" || kind == u"phone_credit" || kind == u"backups" || kind == u"website")
        words = word(kind, wording);
    else
        words = word(QStringLiteral("plan"), wording);
    // An empty isolate has to go before trimming, since its marks are not whitespace and would
    // shield the space before them. "Your phone number {item}" without an item thus ends as "Your
    // phone number" in either wording.
    words.remove(QString(QChar(0x2066)) + QChar(0x2069));
    return words.trimmed();
}

} // namespace brenvik::purchase_result
