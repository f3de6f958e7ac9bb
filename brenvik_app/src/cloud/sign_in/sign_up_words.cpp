/*
 * Serves the fixed English and Persian wording of the sign-up form from two constant tables. Both
 * lookups take the key and the locale on each call and keep no state in the object, so word() can
 * simply forward to text(). They differ on a miss: text() gives back the name itself, while
 * roleDescription() gives an empty string.
 */
#include "brenvik_app/src/cloud/sign_in/sign_up_words.h"

#include "brenvik_app/l10n/two_wordings.h"

#include <QHash>

namespace brenvik {
SignUpWords::SignUpWords(QObject* parent)
    : QObject(parent) {}

QString SignUpWords::text(const QString& name, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("createAccount"), {u"Create your account", u"حساب خود را بسازید"}},
        {QStringLiteral("freePackage"), {u"Start with the free package.", u"با بسته رایگان شروع کنید."}},
        {QStringLiteral("companyLabel"), {u"Business name (optional)", u"نام کسب\u200cوکار (اختیاری)"}},
        {QStringLiteral("create"), {u"Agree and create account", u"موافقم، حسابم را بساز"}},
        {QStringLiteral("creating"), {u"Creating…", u"در حال ساخت حساب…"}},
        {QStringLiteral("haveAccount"), {u"I already have an account", u"از قبل حساب دارم"}},
        {QStringLiteral("enterEmail"), {u"Enter your email address.", u"نشانی ایمیل خود را وارد کنید."}},
        {QStringLiteral("enterPassword"), {u"Enter your password.", u"رمز عبور خود را وارد کنید."}},
        {QStringLiteral("enterPhone"), {u"Enter your phone number.", u"شماره تلفن خود را وارد کنید."}},
        {QStringLiteral("invalidEmail"),
         {u"Please enter a valid email address.", u"یک نشانی ایمیل معتبر وارد کنید."}},
        {QStringLiteral("undeliverableEmail"),
         {u"That email address can’t receive email. Please check it, or use another one.",
          u"این نشانی ایمیل نمی\u200cتواند پیام دریافت کند. آن را بررسی کنید یا از ایمیل دیگری استفاده "
          u"کنید."}},
    };
    return wordIn(words, name, locale);
}

QString SignUpWords::roleDescription(const QString& role, const QString& locale) {
    static const QHash<QString, TwoWordings> roles{
        {QStringLiteral("owner"),
         {u"Everything, including billing and the team.", u"دسترسی کامل، شامل صورت\u200cحساب و اعضای تیم."}},
        {QStringLiteral("admin"),
         {u"The restaurant manager: runs the business and team. Takings and payments are hidden until an "
          u"owner enables them. Billing and owners stay with the owner.",
          u"مدیریت کسب\u200cوکار و تیم. درآمد و پرداخت\u200cها تا زمان تأیید مالک نمایش داده نمی\u200cشوند. "
          u"صورت\u200cحساب و مالکان در اختیار مالک می\u200cمانند."}},
        {QStringLiteral("member"),
         {u"Takes calls, sees calls and works in the business app. Can’t change the assistant, lines or "
          u"settings.",
          u"پاسخ به تماس\u200cها، مشاهده تماس\u200cها و کار با برنامه کسب\u200cوکار، بدون دسترسی به تغییر "
          u"دستیار، خطوط یا تنظیمات."}},
        {QStringLiteral("viewer"),
         {u"Sees calls and the business, changes nothing, takes no calls.",
          u"مشاهده تماس\u200cها و کسب\u200cوکار، بدون امکان تغییر یا پاسخ به تماس."}},
    };
    // The end test has to come before the dereference. "viewer" finds its entry and picks one
    // wording; "guest" has none and gives an empty string, not the raw key.
    const auto found = roles.constFind(role);
    return found == roles.cend() ? QString() : inWording(*found, locale);
}

} // namespace brenvik

#include "moc_sign_up_words.cpp"
