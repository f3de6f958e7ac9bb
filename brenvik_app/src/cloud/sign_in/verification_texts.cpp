/*
 * Looks up display texts by key in two tables, one for code entry and one for the phone panel, and
 * builds the countdown text, which needs a number put in. The tables are separate because keys
 * such as "hint" occur in both with different texts.
 */
#include "brenvik_app/src/cloud/sign_in/verification_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"

namespace brenvik::verification_texts {

QString word(const QString& name, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("signOut"), {u"Sign out", u"خروج از حساب"}},
        {QStringLiteral("notNow"), {u"Not now", u"فعلاً نه"}},
        {QStringLiteral("titlePhone"), {u"Verify your phone", u"تأیید شماره تلفن"}},
        {QStringLiteral("titleEmail"), {u"Check your email", u"ایمیل خود را بررسی کنید"}},
        {QStringLiteral("sentTo"),
         {u"Enter the 6-digit code sent to", u"کد ۶ رقمی ارسال\u200cشده به نشانی یا شماره زیر را وارد کنید"}},
        {QStringLiteral("codeLabel"), {u"6-digit code", u"کد ۶ رقمی"}},
        // The same digits in both wordings, written in Persian digits for the Persian one.
        {QStringLiteral("hint"), {u"000000", u"۰۰۰۰۰۰"}},
        {QStringLiteral("authenticatorLabel"), {u"Authenticator code", u"کد برنامه تأیید هویت"}},
        {QStringLiteral("checking"), {u"Checking\u2026", u"در حال بررسی\u2026"}},
        {QStringLiteral("verify"), {u"Verify and continue", u"تأیید و ادامه"}},
        {QStringLiteral("resendCode"), {u"Resend code", u"ارسال دوباره کد"}},
        {QStringLiteral("changeNumber"), {u"Change number", u"تغییر شماره"}},
        {QStringLiteral("changeEmail"), {u"Change email", u"تغییر ایمیل"}},
    };
    return wordIn(words, name, locale);
}

// For 45 seconds "en" gives "Resend in 45 s", and "fa" gives the Persian sentence with ۴۵. Any
// locale other than "fa" gets English.
QString resendIn(int seconds, const QString& locale) {
    const QString n = QString::number(seconds);
    // The number is inserted in Latin digits and the finished sentence is converted as a whole.
    if (locale == u"fa")
        return persianDigits(QStringLiteral("ارسال دوباره پس از ") + n + QStringLiteral(" ثانیه"));
    return QStringLiteral("Resend in ") + n + QStringLiteral(" s");
}

QString phoneWord(const QString& name, const QString& locale) {
    // Same entry order and lifetime as the table in word().
    static const WordTable words{
        {QStringLiteral("pageTitle"), {u"Sign in with your phone", u"ورود با تلفن همراه"}},
        {QStringLiteral("title"), {u"Continue with your phone", u"ادامه با تلفن همراه شما"}},
        {QStringLiteral("line"),
         {u"New here? A text code creates your account too.",
          u"تازه\u200cواردید؟ با دریافت کد پیامکی، حساب شما هم ساخته می\u200cشود."}},
        {QStringLiteral("phoneLabel"), {u"Phone number", u"شماره تلفن"}},
        // Written in Persian digits: the conversion keeps the Latin digits of anything read as a phone
        // number.
        {QStringLiteral("hint"), {u"07700 900123", u"۰۷۷۰۰ ۹۰۰۱۲۳"}},
        {QStringLiteral("helper"),
         {u"UK numbers first \u00b7 or include +country code",
          u"شماره بریتانیا را وارد کنید؛ برای کشورهای دیگر، کد کشور را با + بنویسید."}},
        {QStringLiteral("send"), {u"Text me a code", u"دریافت کد با پیامک"}},
        {QStringLiteral("sending"), {u"Sending\u2026", u"در حال ارسال\u2026"}},
    };
    return wordIn(words, name, locale);
}

} // namespace brenvik::verification_texts
