/*
 * Supplies the sign-in screen's wording in English and Persian from three sources. Short fixed
 * texts come from a table in this namespace, sentences with placeholders come from the app's
 * localization catalogue, and a few ready-made English session messages are mapped to Persian
 * sentences. The locale is passed in on each call to the first two, while the two Persian-only
 * functions take none, so their caller has to have settled on Persian already. The table, the
 * catalogues and the session map are function-local statics, built on first use and then only
 * read.
 */
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_texts.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"

#include <QHash>

namespace brenvik::sign_in_texts {
namespace {

const WordTable& words() {
    static const WordTable table{
        {QStringLiteral("headline"),
         {u"Let AI take your orders and bookings.", u"سفارش\u200cها و رزروها را به دستیار هوشمند بسپارید."}},
        {QStringLiteral("description"),
         {u"AI answers your phone and helps your customers order.\n\nLet your customers reach your business "
          u"through their AI agents.",
          u"دستیار هوشمند به تماس\u200cها پاسخ می\u200cدهد و به مشتریان در ثبت سفارش کمک می\u200cکند.\n\n"
          u"مشتریان می\u200cتوانند از طریق دستیار هوشمند خود با کسب\u200cوکار شما در ارتباط باشند."}},
        {QStringLiteral("runHere"), {u"Run on this computer instead", u"اجرا روی همین رایانه"}},
        {QStringLiteral("otherWay"),
         {u"Choose another way to use Brenvik", u"روش دیگری برای استفاده از برنویک انتخاب کنید"}},
        {QStringLiteral("signIn"), {u"Sign in", u"ورود"}},
        {QStringLiteral("welcomeBack"), {u"Welcome back to Brenvik.", u"به برنویک خوش آمدید."}},
        {QStringLiteral("enterPassword"), {u"Enter your password", u"رمز عبور خود را وارد کنید"}},
        {QStringLiteral("useAnother"), {u"Use another account", u"استفاده از حساب دیگر"}},
        {QStringLiteral("or"), {u"or", u"یا"}},
        {QStringLiteral("emailLabel"), {u"Email (required)", u"ایمیل (الزامی)"}},
        {QStringLiteral("emailHint"), {u"name@example.com", u"name@example.com"}},
        {QStringLiteral("change"), {u"Change", u"ویرایش"}},
        {QStringLiteral("continue"), {u"Continue", u"ادامه"}},
        {QStringLiteral("forgot"), {u"Forgot password?", u"رمز عبور را فراموش کرده\u200cاید؟"}},
        {QStringLiteral("signingIn"), {u"Signing in…", u"در حال ورود…"}},
        {QStringLiteral("emailLink"), {u"Email me a sign-in link instead", u"ارسال پیوند ورود به ایمیل"}},
        {QStringLiteral("providerHint"),
         {u"Signed up with Google or Microsoft? Go back and use that button.",
          u"اگر با گوگل یا مایکروسافت ثبت\u200cنام کرده\u200cاید، برگردید و همان روش ورود را انتخاب کنید."}},
        {QStringLiteral("back"), {u"Back", u"قبلی"}},
        {QStringLiteral("toggle"),
         {u"New to Brenvik? Create an account", u"تازه به برنویک آمده\u200cاید؟ حساب بسازید"}},
        {QStringLiteral("apple"), {u"Continue with Apple", u"ادامه با اپل"}},
        {QStringLiteral("google"), {u"Continue with Google", u"ادامه با گوگل"}},
        {QStringLiteral("microsoft"), {u"Continue with Microsoft", u"ادامه با مایکروسافت"}},
        {QStringLiteral("tryAgain"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("invited"), {u"You’re invited", u"دعوت شده\u200cاید"}},
        {QStringLiteral("role.owner"), {u"Owner", u"مالک"}},
        {QStringLiteral("role.admin"), {u"Admin", u"مدیر"}},
        {QStringLiteral("role.member"), {u"Staff", u"همکار"}},
        {QStringLiteral("role.viewer"), {u"Viewer", u"بیننده"}},
        {QStringLiteral("inviteLinkToJoin"),
         {u"Use your email below, then email yourself a sign-in link to join.",
          u"ایمیل خود را در ادامه وارد کنید و سپس پیوند ورود را از طریق ایمیل دریافت کنید تا بپیوندید."}},
        {QStringLiteral("enterEmail"), {u"Enter your email address.", u"نشانی ایمیل خود را وارد کنید."}},
        {QStringLiteral("pleaseEnterPassword"),
         {u"Please enter your password.", u"لطفاً رمز عبور خود را وارد کنید."}},
        {QStringLiteral("emailFirst"), {u"Enter your email first.", u"ابتدا ایمیل خود را وارد کنید."}},
        {QStringLiteral("legalLeadIn"),
         {u"By continuing you agree to", u"با ادامه، این موارد را می\u200cپذیرید:"}},
        {QStringLiteral("legalLeadInSignUp"),
         {u"By creating your account you agree to", u"با ساخت حساب، این موارد را می\u200cپذیرید:"}},
        {QStringLiteral("terms"), {u"the Partner Terms", u"شرایط همکاری"}},
        {QStringLiteral("privacy"), {u"the Privacy Policy", u"سیاست حریم خصوصی"}},
        {QStringLiteral("and"), {u"and", u"و"}},
        // The controls.
        {QStringLiteral("passwordLabel"), {u"Password (required)", u"رمز عبور (الزامی)"}},
        {QStringLiteral("passwordRule"), {u"At least 10 characters.", u"حداقل 10 نویسه."}},
        {QStringLiteral("showPassword"), {u"Show password", u"نمایش رمز عبور"}},
        {QStringLiteral("hidePassword"), {u"Hide password", u"پنهان کردن رمز عبور"}},
        {QStringLiteral("continueAs"), {u"Continue as", u"ادامه با حساب"}},
        {QStringLiteral("lastUsed"), {u"Last used", u"آخرین روش"}},
        {QStringLiteral("orderFood"), {u"Order food instead", u"به جای آن غذا سفارش دهید"}},
    };
    // Returning a reference is sound because the static table lives until the program ends.
    return table;
}

// Only the exact text "fa" selects Persian; "fa-IR", "FA" or an empty locale gets English. The
// cast gives both arms of the conditional the common base type, so the result refers to one of the
// two static objects.
const AppLocalizations& wording(const QString& locale) {
    static const AppLocalizationsEn english(QStringLiteral("en"));
    static const AppLocalizationsFaDigits persian(QStringLiteral("fa"));
    return locale == u"fa" ? static_cast<const AppLocalizations&>(persian) : english;
}

} // namespace

// A misspelt name raises no error: "bakc" would appear on the screen as "bakc".
QString word(const QString& name, const QString& locale) {
    return wordIn(words(), name, locale);
}

// The keys of `values` must match the placeholder names of the catalogue entry. For
// "inviteTypePassword", submitSignUp passes x as the address and y as a space plus the business
// name, or as empty text without an invite, so the space appears only when a name follows.
QString message(const QString& name, const QVariantMap& values, const QString& locale) {
    return wording(locale).text(name, values);
}

// Takes the English sentence itself as the key. The keys come from the same functions that supply
// those sentences, so rewording one there keeps the lookup working, whereas a message with one
// extra space or other letter case finds nothing.
std::optional<QString> persianSessionMessage(const QString& message) {
    // The sentences the session and the token keeper hand to the first screen, compared exactly.
    static const QHash<QString, QString> known{
        {Auth::sessionEndedMessage(), QString::fromUtf16(u"نشست شما به پایان رسید. لطفاً دوباره وارد شوید.")},
        {CloudSession::suspendedNotice(),
         QString::fromUtf16(u"این کسب\u200cوکار تعلیق شده است. لطفاً با پشتیبانی تماس بگیرید.")},
        {CloudSession::inviteExpiredNotice(),
         QString::fromUtf16(u"این دعوت\u200cنامه منقضی شده یا قبلاً استفاده شده است. دعوت\u200cنامهٔ تازه "
                            u"بخواهید.")},
        {CloudSession::emailNotConfirmedNotice(),
         QString::fromUtf16(u"ایمیل شما هنوز تأیید نشده است. پیوندی را که فرستادیم باز کنید و دوباره تلاش "
                            u"کنید.")},
    };
    // Searching by iterator tells a missing key apart from a stored text, with a single lookup.
    const auto found = known.constFind(message);
    if (found == known.cend())
        return std::nullopt;
    // Digits are converted on the way out, so a sentence in the map may be typed with ordinary
    // ones.
    return persianDigits(*found);
}

// Fits any failure because it names no cause; it asks the person to try again and then to contact
// support.
QString persianGeneralFailure() {
    return persianDigits(QString::fromUtf16(
        u"درخواست شما انجام نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید."));
}

} // namespace brenvik::sign_in_texts
