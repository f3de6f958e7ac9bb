/*
 * Holds the device sign-in wording in one table and decides which of the two languages a view
 * gets. Both failure overloads end in the same table entry, so a view with a context and one with
 * a locale name show the same sentence.
 */
#include "brenvik_app/src/cloud/sign_in/device_sign_in_texts.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/two_wordings.h"

namespace brenvik {

bool isPersian(const QObject* context) {
    return AppLocalizations::of(context)->isPersian();
}

bool isPersian(const QString& locale) {
    // An exact match: "fa" is Persian, while "fa_IR" or "FA" is not.
    return locale == u"fa";
}

QString deviceSignInFailureText(const QObject* context) {
    return deviceSignInFailureText(isPersian(context) ? QStringLiteral("fa") : QStringLiteral("en"));
}

QString deviceSignInFailureText(const QString& locale) {
    return device_sign_in_texts::word(QStringLiteral("failure"), locale);
}

namespace device_sign_in_texts {

QString word(const QString& name, const QString& locale) {
    // Built once, on the first call. Callers name the keys as plain strings ("explanation" in
    // DeviceSignInView::line(), "failure" above), so a key renamed here alone would put the bare
    // name on the screen.
    static const WordTable words{
        {QStringLiteral("title"), {u"Sign in with Face ID or fingerprint", u"ورود با چهره یا اثر انگشت"}},
        {QStringLiteral("explanation"),
         {u"Next time, sign in without typing a password. You can change this in Settings.",
          u"دفعه بعد بدون نوشتن رمز وارد شوید. هر وقت خواستید در تنظیمات تغییر دهید."}},
        {QStringLiteral("turnOn"), {u"Turn on", u"فعال کردن"}},
        {QStringLiteral("notNow"), {u"Not now", u"فعلاً نه"}},
        {QStringLiteral("failure"),
         {u"Use your password or another sign-in option, or try again.",
          u"با رمز یا روش دیگری وارد شوید، یا دوباره تلاش کنید."}},
    };
    return wordIn(words, name, locale);
}

} // namespace device_sign_in_texts
} // namespace brenvik
