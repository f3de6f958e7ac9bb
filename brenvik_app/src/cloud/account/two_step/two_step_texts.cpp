/*
 * Holds the English and Persian wording of the two-step screens and makes finished sentences from
 * it. A lookup takes the entry by name, picks the language from the wording, fills in the values
 * and converts digits last, so the order of these steps decides which digits turn Persian. Values
 * that must keep Latin digits, such as a phone number, have to go through plainValue before they
 * are handed to word. The table is built once and is not changed afterwards.
 */
#include "brenvik_app/src/cloud/account/two_step/two_step_texts.h"

#include "brenvik_environment/api_exception.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::two_step_texts {

namespace {

// Each name maps to the English text first and the Persian text second, the fields en and fa that
// word reads. Both texts of an entry carry the same placeholders, since word fills whichever one
// it picked with the same values. Persian texts write their numbers in Latin digits, as in the 6
// of codeHint: the fa wording shows them as they are and faDigits has them converted, so a Persian
// digit typed into the table would show in both. Names are plain strings that callers spell out,
// so the compiler does not notice a renamed entry.
const WordTable& texts() {
    // A static local is built on the first call, not at program start, so the table does not
    // depend on the order in which other files set up their globals. C++ makes this initialisation
    // thread-safe, and later calls hand back the same table.
    static const WordTable table{
        // The panel.
        {QStringLiteral("title"), {u"Two-step verification", u"تأیید دومرحله‌ای"}},
        {QStringLiteral("on"), {u"On", u"روشن"}},
        {QStringLiteral("off"), {u"Off", u"خاموش"}},
        {QStringLiteral("saving"), {u"Saving\u2026", u"در حال ذخیره\u2026"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگیری"}},
        {QStringLiteral("retry"), {u"Try again", u"دوباره تلاش کنید"}},
        {QStringLiteral("intro"),
         {u"Ask for a code before important changes, like payments, billing and your team. A code is good "
          u"for %1 minutes.",
          u"پیش از تغییرهای مهم، مانند پرداخت‌ها، "
          u"صورت‌حساب و تیمتان، کد بخواهید. هر کد %1 "
          u"دقیقه اعتبار دارد."}},
        {QStringLiteral("turnOn"),
         {u"Turn on two-step verification", u"روشن کردن تأیید دومرحله‌ای"}},
        {QStringLiteral("ways"), {u"Ways to get a code", u"راه‌های دریافت کد"}},
        {QStringLiteral("totpOn"),
         {u"A code from your authenticator app (it\u2019s asked when you sign in, too).",
          u"کدی از برنامهٔ رمزسازتان (هنگام ورود هم "
          u"پرسیده می‌شود)."}},
        {QStringLiteral("totpOff"),
         {u"Google Authenticator, Microsoft Authenticator or similar. Works without signal.",
          u"برنامه‌هایی مانند Google Authenticator، "
          u"Microsoft Authenticator یا مشابه آن‌ها. "
          u"بدون آنتن "
          u"هم کار می‌کند."}},
        {QStringLiteral("remove"), {u"Remove", u"حذف"}},
        {QStringLiteral("add"), {u"Add", u"افزودن"}},
        {QStringLiteral("smsLine"), {u"A code to your mobile, %1.", u"کدی به همراهتان، %1."}},
        {QStringLiteral("emailLine"),
         {u"A code to %1. Always available, even if you lose your phone.",
          u"کدی به %1. همیشه در دسترس است، حتی اگر "
          u"گوشی‌تان را گم کنید."}},
        {QStringLiteral("alwaysOn"), {u"Always on", u"همیشه روشن"}},
        {QStringLiteral("phoneIntro"),
         {u"Add your mobile number. We\u2019ll text it a code to check it\u2019s yours.",
          u"شمارهٔ همراهتان را اضافه کنید. برای "
          u"اطمینان از اینکه مال شماست، کدی به آن "
          u"پیامک می‌کنیم."}},
        {QStringLiteral("sendCode"), {u"Send code", u"ارسال کد"}},
        {QStringLiteral("sendAgain"), {u"Send again", u"ارسال دوباره"}},
        {QStringLiteral("codeHint"), {u"6-digit code", u"کد 6 رقمی"}},
        {QStringLiteral("confirm"), {u"Confirm", u"تأیید"}},
        {QStringLiteral("areasHeading"),
         {u"What asks for a code", u"چه چیزهایی کد می‌خواهند"}},
        {QStringLiteral("turnOff"),
         {u"Turn off two-step verification", u"خاموش کردن تأیید دومرحله‌ای"}},
        {QStringLiteral("offTitle"),
         {u"Turn off two-step verification?", u"تأیید دومرحله‌ای خاموش شود؟"}},
        {QStringLiteral("offBody"),
         {u"Payments, billing, your team and your account will no longer ask for a code. You\u2019ll be "
          u"asked for one now, to confirm it\u2019s you.",
          u"پرداخت‌ها، صورت‌حساب، تیم و حسابتان دیگر "
          u"کد نمی‌خواهند. برای تأیید هویتتان، همین "
          u"حالا یک کد خواسته می‌شود."}},
        {QStringLiteral("offYes"), {u"Turn off", u"خاموش شود"}},
        {QStringLiteral("offNo"), {u"Keep it on", u"روشن بماند"}},
        {QStringLiteral("offDone"),
         {u"Two-step verification is off.", u"تأیید دومرحله‌ای خاموش شد."}},
        {QStringLiteral("onDone"),
         {u"Two-step verification is on.", u"تأیید دومرحله‌ای روشن است."}},
        {QStringLiteral("totpDone"),
         {u"Your authenticator app is set up.",
          u"برنامهٔ رمزسازتان راه‌اندازی شد."}},
        {QStringLiteral("phoneEmpty"),
         {u"Enter your mobile number, e.g. 07700 900123.", u"شمارهٔ همراهتان را وارد کنید؛ مثلاً 09121234567 "
                                                           u"یا با پیش‌شمارهٔ کشور."}},
        {QStringLiteral("texted"), {u"We\u2019ve texted you a code.", u"کدی برایتان پیامک کردیم."}},
        {QStringLiteral("phoneDone"), {u"Your mobile number is confirmed.", u"شمارهٔ همراهتان تأیید شد."}},
        // The authenticator set-up dialog.
        {QStringLiteral("setUpTitle"),
         {u"Set up an authenticator app", u"راه‌اندازی برنامهٔ رمزساز"}},
        {QStringLiteral("scan"),
         {u"Scan this with your authenticator app, or type the key into it.",
          u"این را با برنامهٔ رمزسازتان اسکن کنید، "
          u"یا کلید را در آن تایپ کنید."}},
        {QStringLiteral("itShows"),
         {u"The 6-digit code it shows", u"کد 6 رقمی که نشان می‌دهد"}},
        {QStringLiteral("askedSignIn"),
         {u"It\u2019s asked when you sign in, too.",
          u"هنگام ورود هم پرسیده می‌شود."}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("checking"), {u"Checking\u2026", u"در حال بررسی\u2026"}},
        {QStringLiteral("turnOnShort"), {u"Turn on", u"روشن شود"}},
        // The wizard.
        {QStringLiteral("step1"), {u"Step 1 of 3", u"مرحلهٔ 1 از 3"}},
        {QStringLiteral("step2"), {u"Step 2 of 3", u"مرحلهٔ 2 از 3"}},
        {QStringLiteral("step2of"), {u"Step 2 of 3 \u00b7 %1 of %2", u"مرحلهٔ 2 از 3 \u00b7 %1 از %2"}},
        {QStringLiteral("step3"), {u"Step 3 of 3", u"مرحلهٔ 3 از 3"}},
        {QStringLiteral("done"), {u"Done", u"تمام"}},
        {QStringLiteral("chooseTitle"),
         {u"How do you want to get your codes?",
          u"کدهایتان را چگونه می‌خواهید دریافت کنید؟"}},
        {QStringLiteral("setUpWay"), {u"Set up: %1", u"راه‌اندازی: %1"}},
        {QStringLiteral("areasTitle"), {u"What should ask for a code?", u"چه چیزهایی کد بخواهند؟"}},
        {QStringLiteral("doneTitle"), {u"All set", u"همه‌چیز آماده است"}},
        {QStringLiteral("chooseLead"),
         {u"Choose one or more. You can change this later.", u"یک یا چند راه را انتخاب کنید. بعداً "
                                                             u"می‌توانید تغییرش دهید."}},
        {QStringLiteral("backupNote"),
         {u"Email always works as a backup, even if you lose your phone.",
          u"ایمیل همیشه به‌عنوان پشتیبان کار می‌کند، "
          u"حتی اگر گوشی‌تان را گم کنید."}},
        {QStringLiteral("totpCard"), {u"Authenticator app", u"برنامهٔ رمزساز"}},
        {QStringLiteral("recommended"), {u"Recommended", u"پیشنهادی"}},
        {QStringLiteral("totpCardText"),
         {u"A code from an app on your phone. Works without signal.",
          u"کدی از برنامه‌ای روی گوشی‌تان. بدون آنتن "
          u"هم کار می‌کند."}},
        {QStringLiteral("smsCard"), {u"Text message (SMS)", u"پیامک"}},
        {QStringLiteral("notYet"), {u"Not available yet", u"هنوز در دسترس نیست"}},
        {QStringLiteral("smsCardNumber"),
         {u"A code texted to your mobile, %1.",
          u"کدی که به همراهتان، %1، پیامک می‌شود."}},
        {QStringLiteral("smsCardText"),
         {u"A code texted to your mobile.", u"کدی که به همراهتان پیامک می‌شود."}},
        {QStringLiteral("emailCard"), {u"Email", u"ایمیل"}},
        {QStringLiteral("emailCardText"), {u"A code to %1.", u"کدی به %1."}},
        {QStringLiteral("confirmedWay"), {u"%1: confirmed.", u"%1: تأیید شد."}},
        {QStringLiteral("useIt"), {u"Use it", u"همین را به کار ببر"}},
        {QStringLiteral("totpReady"),
         {u"Your authenticator app is set up already.",
          u"برنامهٔ رمزسازتان از قبل راه‌اندازی شده "
          u"است."}},
        {QStringLiteral("totpStep1"),
         {u"1. Open Google Authenticator, Microsoft Authenticator or a similar app.",
          u"1. برنامهٔ Google Authenticator، Microsoft "
          u"Authenticator یا برنامه‌ای مشابه را باز "
          u"کنید."}},
        {QStringLiteral("totpStep2"),
         {u"2. Tap Add (+), then Scan a QR code.", u"2. روی افزودن (+) و سپس اسکن کد QR بزنید."}},
        {QStringLiteral("totpStep3"),
         {u"3. Point your camera at this code.", u"3. دوربین را به سمت این کد بگیرید."}},
        {QStringLiteral("cantScan"),
         {u"Can\u2019t scan it? Type this key into the app instead:",
          u"نمی‌توانید اسکن کنید؟ این کلید را در "
          u"برنامه تایپ کنید:"}},
        {QStringLiteral("copy"), {u"Copy", u"کپی"}},
        {QStringLiteral("copied"), {u"Copied", u"کپی شد"}},
        {QStringLiteral("totpStep4"),
         {u"4. Enter the 6-digit code the app shows for Brenvik.",
          u"4. کد 6 رقمی‌ای را که برنامه برای برنویک "
          u"نشان می‌دهد وارد کنید."}},
        {QStringLiteral("smsReady"),
         {u"Your mobile %1 is confirmed already.", u"همراه %1 از قبل تأیید شده است."}},
        {QStringLiteral("phoneLead"),
         {u"Your mobile number. We\u2019ll text it a code to check it\u2019s yours.",
          u"شمارهٔ همراهتان. برای اطمینان از اینکه "
          u"مال شماست، کدی به آن پیامک می‌کنیم."}},
        {QStringLiteral("mobileLabel"), {u"Mobile number", u"شمارهٔ همراه"}},
        {QStringLiteral("emailLead"),
         {u"We\u2019ll email a code to %1, to check codes reach you.",
          u"کدی به %1 ایمیل می‌کنیم تا مطمئن شویم "
          u"کدها به دستتان می‌رسند."}},
        {QStringLiteral("areasLead"),
         {u"A code is asked before these. Once you\u2019ve entered one, it\u2019s good for %1 minutes.",
          u"پیش از این‌ها کد خواسته می‌شود. هر کدی "
          u"که وارد کنید %1 دقیقه اعتبار دارد."}},
        {QStringLiteral("comeBy"),
         {u"Your codes come by", u"کدهایتان از این راه‌ها می‌رسند"}},
        {QStringLiteral("byTotp"), {u"\u2022 Authenticator app", u"\u2022 برنامهٔ رمزساز"}},
        {QStringLiteral("bySms"), {u"\u2022 Text message to %1", u"\u2022 پیامک به %1"}},
        {QStringLiteral("byEmail"), {u"\u2022 Email to %1", u"\u2022 ایمیل به %1"}},
        {QStringLiteral("askedBefore"),
         {u"A code is asked before", u"پیش از این‌ها کد خواسته می‌شود"}},
        {QStringLiteral("bullet"), {u"\u2022 %1", u"\u2022 %1"}},
        {QStringLiteral("next"), {u"Next", u"بعدی"}},
        {QStringLiteral("back"), {u"Back", u"بازگشت"}},
        {QStringLiteral("turningOn"), {u"Turning on\u2026", u"در حال روشن کردن\u2026"}},
        {QStringLiteral("emailed"),
         {u"We\u2019ve emailed a code to %1. It works for 10 minutes.",
          u"کدی به %1 ایمیل کردیم. 10 دقیقه اعتبار "
          u"دارد."}},
        {QStringLiteral("textedTo"),
         {u"We\u2019ve texted a code to %1. It works for 10 minutes.",
          u"کدی به %1 پیامک کردیم. 10 دقیقه اعتبار "
          u"دارد."}},
        {QStringLiteral("badTotp"),
         {u"Enter the 6-digit code your app shows.",
          u"کد 6 رقمی‌ای را که برنامه‌تان نشان "
          u"می‌دهد وارد کنید."}},
        {QStringLiteral("copyFailed"),
         {u"Couldn\u2019t copy it: select the key and copy it instead.",
          u"کپی نشد: کلید را انتخاب و خودتان کپی "
          u"کنید."}},
        {QStringLiteral("way.totp"), {u"Authenticator app", u"برنامهٔ رمزساز"}},
        {QStringLiteral("way.sms"), {u"Text message", u"پیامک"}},
        {QStringLiteral("way.email"), {u"Email", u"ایمیل"}},
    };
    return table;
}

} // namespace

// Prepares a value for word, which converts the digits of the whole sentence after the value has
// gone in. With faDigits and +447700900123 in textedTo, the 10 of the minutes turns into Persian
// digits while the number between the marks keeps its Latin ones. The other wordings have no digit
// conversion in word, so they need no marks.
QString plainValue(const QString& value, const QString& wording) {
    const QString isolated = isolateLtrWhenRtl(value, wording);
    // Persian digits stop at the span's marks.
    if (wording == u"faDigits")
        return QChar(spanOpen) + isolated + QChar(spanClose);
    return isolated;
}

// Digits are converted on the finished sentence, not on the table's text, so a count handed over
// as a plain number follows the wording too: step2of with 1 and 2 reads "Step 2 of 3 · 1 of 2" in
// English, has Latin digits in fa and Persian digits throughout in faDigits. Called without
// values, a text with placeholders comes back with its %1 still in it.
QString word(const QString& name, const QString& wording, const QStringList& values) {
    const auto found = texts().constFind(name);
    // A misspelt name therefore shows up on screen as itself instead of as an empty label. The
    // return comes before the digit step, so the name is not altered.
    if (found == texts().cend())
        return name;
    // The table holds zero-terminated UTF-16 literals, and fromUtf16 copies one into a string of
    // its own, so filling in values leaves the table untouched.
    QString text = QString::fromUtf16(persianWording(wording) ? found->fa : found->en);
    // Each arg call replaces the lowest-numbered placeholder left, which is why the first value
    // lands in %1 and the next in %2. A value more than the text has places for changes nothing in
    // it, and Qt logs a warning.
    for (const QString& value : values)
        text = text.arg(value);
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// The name is put together at run time, so a search for "way.totp" does not lead here. The table
// has entries for totp, sms and email; another method is not refused but comes back as the name
// looked up, for example "way.push" for push.
QString stepUpMethodLabel(const QString& method, const QString& wording) {
    return word(QStringLiteral("way.") + method, wording);
}

// Only the language survives: fa and faDigits both give fa, and the choice of digits is not part
// of the result. The wizard's askedBefore passes the labels it fetches this way through word,
// which applies that choice.
QString areaLocale(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en");
}

// Rethrowing is how the type behind an exception_ptr is found out; both handlers return a text, so
// the failure ends here. The pointer must hold an exception, because rethrowing a null one is
// undefined, and TwoStepWizardState::_run calls this only after it has caught one.
QString failureText(const std::exception_ptr& failure, const QString& wording) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.message();
    } catch (...) {
        // Reached by any exception that is not an ApiException, such as one from the standard
        // library, so the technical text of its what() does not get to the screen.
        return genericFailureText(wording);
    }
}

} // namespace brenvik::two_step_texts
