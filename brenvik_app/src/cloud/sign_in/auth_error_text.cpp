/*
 * Turns a failed sign-in into one sentence for the person. Persian is chosen by the failure's code
 * alone, from a table with a general fallback, so the service's own message never appears there;
 * English replaces the message for two codes and passes the others through. Failures of other
 * kinds are first converted to an ApiException and then take the same path.
 */
#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api_transport.h"

#include <QHash>

namespace brenvik {
namespace {

QString persianText(const QString& code) {
    // The values are pointers to string literals, which live as long as the program, so the table
    // copies no text. Codes that mean the same to the person, such as "email_invalid" and
    // "invalid_email", each need their own entry, because the match is exact.
    static const QHash<QString, const char16_t*> texts{
        {QStringLiteral("email_taken"), u"با این ایمیل حساب دارید. وارد حساب خود شوید."},
        {QStringLiteral("invalid_credentials"),
         u"ایمیل یا رمز عبور درست نیست. دوباره تلاش کنید یا لینک ورود را از طریق ایمیل دریافت کنید."},
        {QStringLiteral("invalid_code"), u"کد نادرست است یا اعتبار آن تمام شده. کد جدیدی درخواست کنید."},
        {QStringLiteral("invalid_totp"), u"کد نادرست است یا اعتبار آن تمام شده. کد جدیدی درخواست کنید."},
        {QStringLiteral("invalid_phone"), u"شماره تلفن را با کد کشور وارد کنید."},
        {QStringLiteral("weak_password"), u"رمز عبور قوی\u200cتری با حداقل 10 نویسه انتخاب کنید."},
        {QStringLiteral("totp_required"), u"کد برنامه تأیید هویت خود را وارد کنید."},
        {QStringLiteral("sms_unavailable"),
         u"ورود پیامکی در دسترس نیست. با ایمیل، گوگل، اپل یا مایکروسافت وارد شوید."},
        {QStringLiteral("phone_account_conflict"),
         u"این شماره به بیش از یک حساب متصل است. با ایمیل وارد شوید."},
        {QStringLiteral("rate_limited"), u"لطفاً کمی صبر کنید و دوباره تلاش کنید."},
        {QStringLiteral("email_invalid"), u"لطفاً نشانی ایمیل خود را بررسی کنید."},
        {QStringLiteral("invalid_email"), u"لطفاً نشانی ایمیل خود را بررسی کنید."},
        {QStringLiteral("connection"),
         u"اتصال به برنویک برقرار نشد. اتصال اینترنت را بررسی کنید و دوباره تلاش کنید."},
        {QStringLiteral("client_connection"),
         u"برنویک در دسترس نیست. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید."},
        {QStringLiteral("timeout"), u"پاسخ برنویک بیش از حد طول کشید. دوباره تلاش کنید."},
        {QStringLiteral("tls"),
         u"اتصال امن به برنویک برقرار نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید."},
    };
    const auto found = texts.constFind(code);
    // An unlisted or empty code gets the general sentence; the end iterator must not be
    // dereferenced.
    const char16_t* text =
        found == texts.cend()
            ? u"درخواست شما انجام نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید."
            : *found;
    // Texts may be written with Western digits: the "10" in "weak_password" comes out as "۱۰".
    return persianDigits(QString::fromUtf16(text));
}

} // namespace

QString authErrorText(const ApiException& failure, const QString& language) {
    // Only exactly "fa" selects Persian; another value, "faDigits" included, falls through to
    // English.
    if (language == u"fa")
        return persianText(failure.code());
    if (failure.code() == u"email_taken")
        return QStringLiteral("You already have an account with this email. Sign in instead.");
    if (failure.code() == u"invalid_credentials")
        return QStringLiteral(
            "That email and password don\u2019t match. Try again, or email yourself a sign-in "
            "link.");
    return failure.message();
}

// The converted failure need only last for this call, since the sentence is returned as a QString
// by value.
QString authErrorText(const std::exception_ptr& failure, const QString& language) {
    return authErrorText(transportFailure(failure), language);
}

} // namespace brenvik
