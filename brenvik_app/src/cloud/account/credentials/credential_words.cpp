/*
 * Turns a text key and a wording into the sentence to show, in English or Persian. credentialText
 * fetches the template through templateOf, puts the values in place of their "{name}" marks and
 * converts digits last. The table is built on first use and only read after that. The wording is
 * found separately, from a given string or by walking up the item tree, and callers pass it in
 * with each lookup.
 */
#include "brenvik_app/src/cloud/account/credentials/credential_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QHash>
#include <QQuickItem>

namespace brenvik {
namespace {

// Both pointers refer to string literals, so a copy of the struct owns nothing. The bytes are read
// as UTF-8 in templateOf.
struct CredentialTwin {
    const char* english;
    const char* persian;
};

// The local static is constructed once, on the first call, and the returned reference stays valid
// afterwards. Keys have to be unique, because a QHash keeps one value per key. Both languages of
// an entry need the same marks, but not the same order: "waitingOnDate" has {x} before {date} in
// English and after it in Persian, which works because values are matched by name. Numbers inside
// the Persian texts are already written with Persian digits, so they look the same in "fa" and
// "faDigits".
const QHash<QString, CredentialTwin>& texts() {
    static const QHash<QString, CredentialTwin> table{
        // Sign-in details.
        {QStringLiteral("profile"), {"Profile", "مشخصات فردی"}},
        {QStringLiteral("name"), {"Name", "نام"}},
        {QStringLiteral("phone"), {"Phone", "شماره تلفن"}},
        {QStringLiteral("email"), {"Email", "ایمیل"}},
        {QStringLiteral("noContact"), {"No contact details available.", "اطلاعات تماس ثبت نشده است."}},
        {QStringLiteral("notVerified"), {"Not verified", "تأیید نشده"}},
        {QStringLiteral("verified"), {"Verified", "تأییدشده"}},
        {QStringLiteral("save"), {"Save", "ذخیره"}},
        {QStringLiteral("saving"), {"Saving…", "در حال ذخیره…"}},
        {QStringLiteral("password"), {"Password", "رمز عبور"}},
        {QStringLiteral("currentPassword"), {"Current password", "رمز عبور فعلی"}},
        {QStringLiteral("newPassword"), {"New password", "رمز عبور جدید"}},
        {QStringLiteral("newPasswordHint"),
         {"At least 10 characters. Other devices stay signed in.",
          "حداقل ۱۰ کاراکتر. دستگاه\u200Cهای دیگر از حساب خارج نمی\u200Cشوند."}},
        {QStringLiteral("passwordChanged"), {"Your password is changed.", "رمز عبور شما تغییر کرد."}},
        {QStringLiteral("changePassword"), {"Change password", "تغییر رمز عبور"}},
        {QStringLiteral("changing"), {"Changing…", "در حال تغییر…"}},
        {QStringLiteral("enterPasswords"),
         {"Enter your current and new password.", "رمز عبور فعلی و جدید را وارد کنید."}},
        {QStringLiteral("enterName"), {"Enter your name.", "نام خود را وارد کنید."}},
        {QStringLiteral("saved"), {"Saved.", "ذخیره شد."}},
        // The identity re-check and its dialogs.
        {QStringLiteral("confirmWithPassword"),
         {"Confirm it’s really you: your password and a code.",
          "برای تأیید هویت، رمز عبور و کد را وارد کنید."}},
        {QStringLiteral("confirmCodeToo"),
         {"Confirm it’s really you: a code too.", "برای تکمیل تأیید هویت، کد را هم وارد کنید."}},
        {QStringLiteral("noPassword"),
         {"No password? Sign in again instead:", "رمز عبور ندارید؟ دوباره وارد شوید:"}},
        {QStringLiteral("google"), {"Google", "گوگل"}},
        {QStringLiteral("microsoft"), {"Microsoft", "مایکروسافت"}},
        {QStringLiteral("signInWith"), {"Sign in with {method}", "ورود با {method}"}},
        {QStringLiteral("waitingFor"), {"Waiting for {x}…", "در انتظار {x}…"}},
        {QStringLiteral("signedInAgain"), {"Signed in again just now", "ورود دوباره تأیید شد"}},
        {QStringLiteral("emailMeACode"), {"Email me a code", "ارسال کد به ایمیل"}},
        {QStringLiteral("sendAgain"), {"Send again", "ارسال دوباره"}},
        {QStringLiteral("sending"), {"Sending…", "در حال ارسال…"}},
        {QStringLiteral("missingBoth"),
         {"Enter your password and the six-digit code.", "رمز عبور و کد شش\u200Cرقمی را وارد کنید."}},
        {QStringLiteral("missingCode"), {"Enter the six-digit code.", "کد شش\u200Cرقمی را وارد کنید."}},
        {QStringLiteral("authenticatorCode"), {"Code from your authenticator app", "کد برنامهٔ رمزساز"}},
        {QStringLiteral("emailCode"), {"Code from the email", "کد ارسال\u200Cشده به ایمیل"}},
        {QStringLiteral("signInFailed"),
         {"Signing in didn’t work. Please try again.", "ورود انجام نشد. دوباره تلاش کنید."}},
        {QStringLiteral("authenticatorTitle"), {"Your authenticator’s code", "کد برنامهٔ رمزساز شما"}},
        {QStringLiteral("cancel"), {"Cancel", "انصراف"}},
        {QStringLiteral("continue"), {"Continue", "ادامه"}},
        {QStringLiteral("validEmail"), {"Enter a valid email address.", "یک نشانی ایمیل معتبر وارد کنید."}},
        // The e-mail change.
        {QStringLiteral("changeEmailTitle"), {"Change my email", "تغییر ایمیل من"}},
        {QStringLiteral("signInLine"), {"You sign in with {method}.", "با {method} وارد می\u200Cشوید."}},
        {QStringLiteral("loadingEmail"), {"Loading email settings…", "در حال دریافت تنظیمات ایمیل…"}},
        {QStringLiteral("updatingEmail"), {"Updating email settings…", "در حال ثبت تنظیمات ایمیل…"}},
        {QStringLiteral("tryAgain"), {"Try again", "تلاش دوباره"}},
        {QStringLiteral("cancelChange"), {"Cancel the change", "لغو تغییر ایمیل"}},
        {QStringLiteral("startChange"), {"Change my email…", "تغییر ایمیل من…"}},
        {QStringLiteral("changeExplained"),
         {"We email a link to the new address and one to your current address: confirm both. It then changes "
          "after 3 days; your current address can cancel until then.",
          "به ایمیل جدید و فعلی شما لینک تأیید می\u200Cفرستیم. هر دو را تأیید کنید. تغییر پس از ۳ روز انجام "
          "می\u200Cشود؛ تا آن زمان می\u200Cتوانید از طریق ایمیل فعلی آن را لغو کنید."}},
        {QStringLiteral("newEmail"), {"New email", "ایمیل جدید"}},
        {QStringLiteral("confirmItsYou"), {"Confirm it’s you", "تأیید هویت"}},
        {QStringLiteral("openLinks"),
         {"Now open the links we emailed to both addresses.",
          "لینک\u200Cهای ارسال\u200Cشده به هر دو ایمیل را باز کنید."}},
        {QStringLiteral("changeCancelled"), {"Email change cancelled.", "تغییر ایمیل لغو شد."}},
        {QStringLiteral("waitingNoDate"),
         {"Changing to {x}. The change date is not available yet.",
          "ایمیل شما به {x} تغییر می\u200Cکند. تاریخ تغییر هنوز مشخص نیست."}},
        {QStringLiteral("waitingOnDate"),
         {"Changing to {x} on {date}.", "ایمیل شما در {date} به {x} تغییر می\u200Cکند."}},
        {QStringLiteral("confirmOld"),
         {"Changing to {x}: confirm with the links we emailed to your current address.",
          "برای تغییر ایمیل به {x}، لینک تأیید ارسال\u200Cشده به ایمیل فعلی را باز کنید."}},
        {QStringLiteral("confirmNew"),
         {"Changing to {x}: confirm with the links we emailed to the new address.",
          "برای تغییر ایمیل به {x}، لینک تأیید ارسال\u200Cشده به ایمیل جدید را باز کنید."}},
        {QStringLiteral("confirmBoth"),
         {"Changing to {x}: confirm with the links we emailed to both addresses.",
          "برای تغییر ایمیل به {x}، لینک\u200Cهای تأیید ارسال\u200Cشده به هر دو ایمیل را باز کنید."}},
    };
    return table;
}

} // namespace

QString credentialWording(const QString& given, const QObject* context) {
    return shownWording(given, context);
}

namespace {

// Gives the text with its marks still unfilled; credentialText fills them.
QString templateOf(const char* key, const QString& wording) {
    const auto found = texts().constFind(QLatin1String(key));
    // A mistyped key shows up as itself on the screen instead of as an empty label. The lookup
    // uses constFind, so a miss adds nothing to the table.
    if (found == texts().constEnd())
        return QLatin1String(key);
    // Only the language is chosen here. Whether the digits change too is decided in
    // credentialText.
    return QString::fromUtf8(persianWording(wording) ? found->persian : found->english);
}

} // namespace

// The walk follows parentItem(), the visual tree, not the QObject parents.
QString credentialWordingAt(const QQuickItem* item) {
    for (const QQuickItem* node = item; node; node = node->parentItem()) {
        // Both names are tried on one item before the walk goes up, so a "wording" on a near item
        // wins over a "shownWording" on a farther one.
        for (const char* name : {"shownWording", "wording"}) {
            const QVariant named = node->property(name);
            // property() gives an invalid QVariant for a name the item lacks, and the type test
            // skips that. An empty string counts as not named, so the walk goes on to the parent.
            if (named.typeId() == QMetaType::QString && !named.toString().isEmpty())
                return named.toString();
        }
    }
    // Reached when no item names a wording, and at once when `item` is null, since the loop then
    // has nothing to visit.
    return credentialWording({}, item);
}

// For texts without values: if the template does have a mark such as {x}, it stays visible as
// written.
QString credentialText(const char* key, const QString& wording) {
    return credentialText(key, wording, {});
}

QString credentialText(const char* key, const QString& wording, const QList<TextValue>& values) {
    QString text = templateOf(key, wording);
    // Only the exact wording "faDigits" converts digits; "fa" gives Persian text with the values'
    // digits as they came.
    const bool digits = wording == u"faDigits";
    for (const TextValue& value : values) {
        // latinSpan protects the value from the conversion at the end. In "faDigits" a value "v7"
        // keeps its 7 by default, and shows ۷ when keepDigits is false.
        const QString shown = digits && value.keepDigits ? latinSpan(value.value) : value.value;
        // Replaces each occurrence of the mark, so "Waiting for {x}…" with x = "Google" becomes
        // "Waiting for Google…". A value whose name is not in the text changes nothing.
        text.replace(u'{' + QLatin1String(value.name) + u'}', shown);
    }
    // Converting comes after the filling so that unprotected values are covered as well; done
    // earlier, their digits would stay Latin.
    return digits ? persianDigits(text) : text;
}

} // namespace brenvik
