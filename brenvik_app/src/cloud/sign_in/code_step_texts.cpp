/*
 * Words the code step and the failures of a browser sign-in in English and Persian, and builds the
 * few texts that need a value put in. Fixed wordings are found by name in one table. Failures are
 * found by their code, where English is left to signInErrorText and Persian has its own table
 * here. CodeStepWords forwards to the free functions, so both ways in give the same text. The
 * tables are built on first use and only read after that.
 */
#include "brenvik_app/src/cloud/sign_in/code_step_texts.h"

#include "brenvik_app/src/cloud/sign_in/code_step_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_texts.h"
#include "brenvik_app/src/cloud/sign_in_texts.h"
#include "brenvik_environment/server_region.h"

#include <QHash>
#include <QUrl>

namespace brenvik {
namespace code_step_texts {

// The table reaches beyond the code step: it also holds the labels of the phone and provider
// buttons and of the wait for the browser, so a new name must not repeat one of those. Digits in
// the Persian wordings are already written as Persian digits here.
QString word(const QString& name, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("title"), {u"Two-step verification", u"تأیید دومرحله\u200Cای"}},
        {QStringLiteral("instruction"),
         {u"Enter the 6-digit code from your authenticator app.",
          u"کد ۶ رقمی برنامه احراز هویت خود را وارد کنید."}},
        {QStringLiteral("codeLabel"), {u"6-digit code", u"کد ۶ رقمی"}},
        {QStringLiteral("viaApple"), {u"You signed in with Apple.", u"با اپل وارد شدید."}},
        {QStringLiteral("viaGoogle"), {u"You signed in with Google.", u"با گوگل وارد شدید."}},
        {QStringLiteral("viaMicrosoft"), {u"You signed in with Microsoft.", u"با مایکروسافت وارد شدید."}},
        {QStringLiteral("viaLink"), {u"Your sign-in link worked.", u"پیوند ورود شما تأیید شد."}},
        {QStringLiteral("trustDevice"), {u"Trust this device", u"اعتماد به این دستگاه"}},
        {QStringLiteral("trustLine"),
         {u"Don\u2019t ask for a code here again unless it goes 30 days without signing in. Payouts, your "
          u"password and other important changes still ask. Untick on a shared computer.",
          u"تا زمانی که ۳۰ روز از آخرین ورود نگذشته، روی این دستگاه دوباره کد نخواهیم خواست. برای برداشت "
          u"وجه، تغییر رمز عبور و تغییرات مهم همچنان کد لازم است. در رایانه مشترک این گزینه را بردارید."}},
        {QStringLiteral("verify"), {u"Verify", u"تأیید"}},
        {QStringLiteral("checking"), {u"Checking\u2026", u"در حال بررسی\u2026"}},
        {QStringLiteral("differentAccount"),
         {u"Not you? Use a different account", u"این حساب شما نیست؟ از حساب دیگری استفاده کنید"}},
        {QStringLiteral("wrongCode"),
         {u"That code isn\u2019t right. Check your authenticator app and try again.",
          u"کد درست نیست. برنامه احراز هویت را بررسی کنید و دوباره تلاش کنید."}},
        {QStringLiteral("expired"),
         {u"That sign-in has expired. Please sign in again.",
          u"مهلت ورود تمام شده است. لطفاً دوباره وارد شوید."}},
        {QStringLiteral("tooManyTries"),
         {u"Too many tries. Please wait a few minutes, then try again.",
          u"تعداد تلاش\u200Cها بیش از حد مجاز است. چند دقیقه صبر کنید و دوباره تلاش کنید."}},
        {QStringLiteral("phone"), {u"Continue with phone", u"ادامه با تلفن همراه"}},
        {QStringLiteral("apple"), {u"Continue with Apple", u"ادامه با اپل"}},
        {QStringLiteral("google"), {u"Continue with Google", u"ادامه با گوگل"}},
        {QStringLiteral("microsoft"), {u"Continue with Microsoft", u"ادامه با مایکروسافت"}},
        {QStringLiteral("lastUsed"), {u"Last used", u"آخرین روش ورود"}},
        {QStringLiteral("waitingCancel"),
         {u"Waiting\u2026 tap to cancel", u"در انتظار\u2026 برای لغو بزنید"}},
        {QStringLiteral("waitingBrowser"),
         {u"Waiting for your browser\u2026", u"منتظر مرورگر شما هستیم\u2026"}},
        {QStringLiteral("phoneTitle"), {u"Sign in with your phone", u"ورود با تلفن همراه"}},
    };
    return wordIn(words, name, locale);
}

} // namespace code_step_texts

QString browserFailureText(const QString& code, const QString& locale) {
    // Only the exact locale "fa" gets Persian; anything else, even "fa-IR", is answered in
    // English.
    if (locale != u"fa")
        return signInErrorText(code);
    // The values are pointers to literals, which live as long as the program, so the table owns no
    // text and a QString is made only for the sentence found. Keys must match the code exactly. A
    // new code needs an entry here too, or Persian readers get the general sentence while English
    // goes its own way through signInErrorText.
    static const QHash<QString, const char16_t*> persian{
        {QStringLiteral("apple_not_configured"),
         u"ورود با اپل هنوز آماده نیست. فعلاً با ایمیل خود وارد شوید."},
        {QStringLiteral("apple_failed"), u"اپل نتوانست ورود شما را تأیید کند. دوباره تلاش کنید."},
        {QStringLiteral("apple_unavailable"), u"اپل نتوانست ورود شما را تأیید کند. دوباره تلاش کنید."},
        {QStringLiteral("apple_no_email"),
         u"به اپل اجازه دهید ایمیل شما یا نشانی ایمیل خصوصی واسط را به اشتراک بگذارد، سپس دوباره تلاش کنید."},
        {QStringLiteral("cancelled"), u"ورود لغو شد."},
        {QStringLiteral("google_email_unverified"),
         u"گوگل ایمیل این حساب را تأیید نکرده است. ابتدا با ایمیل خود وارد شوید."},
        {QStringLiteral("google_no_email"),
         u"حساب گوگل شما ایمیل قابل استفاده\u200Cای ندارد. با ایمیل خود وارد شوید."},
        {QStringLiteral("google_failed"), u"ورود با گوگل انجام نشد. دوباره تلاش کنید یا با ایمیل وارد شوید."},
        {QStringLiteral("microsoft_failed"),
         u"ورود با مایکروسافت انجام نشد. دوباره تلاش کنید یا با ایمیل وارد شوید."},
        {QStringLiteral("microsoft_email_unverified"),
         u"حساب سازمانی مایکروسافت شما هنوز نمی\u200Cتواند به این حساب وارد شود. ابتدا با ایمیل وارد شوید."},
        {QStringLiteral("microsoft_no_email"),
         u"حساب مایکروسافت شما ایمیل قابل استفاده\u200Cای ندارد. با ایمیل خود وارد شوید."},
        {QStringLiteral("google_unavailable"),
         u"گوگل فعلاً پاسخ نمی\u200Cدهد. کمی بعد دوباره تلاش کنید یا با ایمیل وارد شوید."},
        {QStringLiteral("microsoft_unavailable"),
         u"مایکروسافت فعلاً پاسخ نمی\u200Cدهد. کمی بعد دوباره تلاش کنید یا با ایمیل وارد شوید."},
        {QStringLiteral("signups_closed"), u"ثبت\u200Cنام فعلاً بسته است."},
        {QStringLiteral("invalid_state"), u"مهلت ورود تمام شد. دوباره تلاش کنید."},
    };
    // The end has to be tested before the iterator is dereferenced. The chosen sentence, general
    // or specific, then passes through persianDigits.
    const auto found = persian.constFind(code);
    // An unknown code names no provider, as in English.
    return persianDigits(
        QString::fromUtf16(found == persian.cend() ? u"ورود انجام نشد. دوباره تلاش کنید." : *found));
}

// Keeps the first character and everything from the first @ on, with three bullets between. For
// ab@c the @ is at 2 and the result is a•••@c; a@c gives the same, so the length of the name does
// not show.
QString maskEmail(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    // Without an @ the index is -1, and with the @ in front it is 0. Either way there is no name
    // to mask, and the text comes back as typed.
    if (at <= 0)
        return address;
    return address.left(1) + QStringLiteral("\u2022\u2022\u2022") + address.mid(at);
}

// Takes only the host of the site's base address, without scheme, port or path, so the support
// address follows whatever siteBaseUrl returns at the time of the call. That address must carry
// its scheme: without one QUrl finds no host and the result would end at the @.
QString supportAddress() {
    return QStringLiteral("support@") + QUrl(siteBaseUrl()).host();
}

// The support address is worked out on each call and filled into the sentence as its email value,
// so no wording has to contain a fixed one.
QString lostAuthenticatorText(const QString& locale) {
    return sign_in_texts::message(QStringLiteral("lostAuthenticatorApp"),
                                  {{QStringLiteral("email"), supportAddress()}}, locale);
}

// The namespace in the call is needed: a plain word(name, locale) would find this method itself
// and call it without end.
QString CodeStepWords::word(const QString& name, const QString& locale) const {
    return code_step_texts::word(name, locale);
}

QString CodeStepWords::lostAuthenticator(const QString& locale) const {
    return lostAuthenticatorText(locale);
}

} // namespace brenvik
