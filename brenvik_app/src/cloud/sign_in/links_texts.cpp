/*
 * Looks up screen texts by name and language. Each function owns one fixed table, builds it on its
 * first call and leaves the choice of wording to wordIn. The two tables are separate sets of
 * names: "title" is a key in the recovery table alone, while "again" and "mismatch" stand in both
 * with the same text, so a change to such a shared text has to be made twice.
 */
#include "brenvik_app/src/cloud/sign_in/links_texts.h"

#include "brenvik_app/l10n/two_wordings.h"

namespace brenvik::links_texts {

// Names are whole keys, and the dot in them has no meaning here: "title.verify" asks for the
// confirmation, "title.verified" says it is done and "title.already" that it was done before.
QString emailLinkWord(const QString& name, const QString& locale) {
    // Static, so the table is built once and later calls share it unchanged; the language
    // guarantees that two threads can't both build it. In each pair English comes first and
    // Persian second, and swapping them would still compile. The 200c escapes are zero-width
    // non-joiners, which keep the parts of a Persian word apart without a space; typed directly
    // they would be invisible in the source.
    static const WordTable words{
        {QStringLiteral("title.resetDone"), {u"Your password is changed", u"رمز عبور شما تغییر کرد"}},
        {QStringLiteral("title.reset"), {u"Choose a new password", u"رمز عبور جدیدی انتخاب کنید"}},
        {QStringLiteral("title.signIn"), {u"Confirm sign-in", u"تأیید ورود"}},
        {QStringLiteral("title.verify"), {u"Confirm your email", u"ایمیل خود را تأیید کنید"}},
        {QStringLiteral("title.already"),
         {u"Your email is already verified", u"ایمیل شما قبلاً تأیید شده است"}},
        {QStringLiteral("title.verified"), {u"Your email is confirmed", u"ایمیل شما تأیید شد"}},
        {QStringLiteral("newPassword"), {u"New password", u"رمز عبور جدید"}},
        {QStringLiteral("again"), {u"The same again", u"تکرار رمز عبور"}},
        {QStringLiteral("later"), {u"Continue later", u"ادامه در زمانی دیگر"}},
        {QStringLiteral("signOut"), {u"Sign out", u"خروج از حساب"}},
        {QStringLiteral("resetDoneText"),
         {u"Sign in with your new password.", u"با رمز عبور جدید خود وارد شوید."}},
        {QStringLiteral("doneText"),
         {u"Thank you. You can carry on in Brenvik.",
          u"سپاسگزاریم. اکنون می\u200cتوانید به استفاده از برنویک ادامه دهید."}},
        {QStringLiteral("continue"), {u"Continue", u"ادامه"}},
        {QStringLiteral("confirmEmail"), {u"Confirm my email", u"تأیید ایمیل من"}},
        {QStringLiteral("confirmSignIn"), {u"Confirm sign-in", u"تأیید ورود"}},
        {QStringLiteral("savePassword"), {u"Save the new password", u"ذخیره رمز عبور جدید"}},
        {QStringLiteral("typePassword"), {u"Please type a new password.", u"لطفاً رمز عبور جدیدی وارد کنید."}},
        {QStringLiteral("mismatch"),
         {u"The two passwords aren\u2019t the same.", u"دو رمز عبور یکسان نیستند."}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
    };
    // The locale comes with each call and isn't stored here, so after a change of language a
    // screen has to ask again.
    return wordIn(words, name, locale);
}

// A name can stand for another text here than in emailLinkWord: "doneText" says that the password
// is changed, where the other table thanks the reader for a confirmation.
QString recoveryWord(const QString& name, const QString& locale) {
    // The wording of "sentNotice" starts with "if", so it holds whether or not the account can use
    // the method and doesn't tell the reader which. The code's length is written out in both
    // languages of "codeLabel", so a change of length touches both.
    static const WordTable words{
        {QStringLiteral("title"), {u"Reset password", u"بازیابی رمز عبور"}},
        {QStringLiteral("doneText"),
         {u"Your password is changed. Sign in with your new password.",
          u"رمز عبور تغییر کرد. با رمز عبور جدید وارد شوید."}},
        {QStringLiteral("back"), {u"Back to sign in", u"بازگشت به ورود"}},
        {QStringLiteral("notice"),
         {u"Created your account with Google, Apple or Microsoft? Use that sign-in button; you do not need a "
          u"password reset.",
          u"حساب خود را با گوگل، اپل یا مایکروسافت ساخته\u200cاید؟ با همان دکمه وارد شوید؛ نیازی به بازیابی "
          u"رمز عبور نیست."}},
        {QStringLiteral("emailLabel"), {u"Account email", u"ایمیل حساب"}},
        {QStringLiteral("methodLabel"), {u"Send my reset code by", u"روش دریافت کد بازیابی"}},
        {QStringLiteral("byEmail"), {u"Email (link and code)", u"ایمیل (لینک و کد)"}},
        {QStringLiteral("bySms"), {u"SMS to my verified phone", u"پیامک به شماره تأییدشده\u200cام"}},
        {QStringLiteral("phoneHint"),
         {u"Use the phone number you verified in Account settings.",
          u"شماره\u200cای را وارد کنید که در تنظیمات حساب تأیید کرده\u200cاید."}},
        {QStringLiteral("sentNotice"),
         {u"If this account can use this recovery method, we have sent instructions. Check your spam folder "
          u"too.",
          u"اگر این روش برای حساب شما قابل استفاده باشد، راهنمای بازیابی ارسال شده است. پوشه هرزنامه را هم "
          u"بررسی کنید."}},
        {QStringLiteral("codeLabel"), {u"6-digit reset code", u"کد بازیابی ۶ رقمی"}},
        {QStringLiteral("newPassword"), {u"New password", u"رمز عبور جدید"}},
        {QStringLiteral("again"), {u"The same again", u"تکرار رمز عبور"}},
        {QStringLiteral("save"), {u"Save new password", u"ذخیره رمز عبور جدید"}},
        {QStringLiteral("resend"), {u"Resend code", u"ارسال دوباره کد"}},
        {QStringLiteral("send"), {u"Send reset instructions", u"ارسال راهنمای بازیابی"}},
        {QStringLiteral("change"), {u"Change email or phone", u"تغییر ایمیل یا تلفن"}},
        {QStringLiteral("enterEmail"), {u"Enter your account email.", u"ایمیل حساب خود را وارد کنید."}},
        {QStringLiteral("mismatch"),
         {u"The two passwords aren\u2019t the same.", u"دو رمز عبور یکسان نیستند."}},
    };
    return wordIn(words, name, locale);
}

} // namespace brenvik::links_texts
