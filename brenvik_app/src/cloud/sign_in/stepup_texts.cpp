/*
 * Words the step-up dialog in English or Persian, with the locale chosen on each call. Single
 * words and whole sentences come from the table in word(), the names and descriptions of protected
 * areas from the one in stepUpAreaText(), and the remaining functions combine these into labels
 * and help lines. Unknown input still gives readable text: an unknown method is worded as email
 * and an unknown area as "This". The only lasting data are constant tables built on first use.
 */
#include "brenvik_app/src/cloud/sign_in/stepup_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"

namespace brenvik::stepup_texts {

namespace {

// An exact match: "fa-IR" would take the English branch in protectedLine() and methodHelp().
// showStepUpDialog passes just "fa" or "en".
bool persian(const QString& locale) {
    return locale == u"fa";
}

} // namespace

QString word(const QString& name, const QString& locale) {
    // The keys "totp", "sms" and "email" are also method names, which lets methodLabel() pass a
    // method straight in as the word to look up. Renaming one of them here breaks that link, and
    // the raw method name would appear as the label, because wordIn returns a name it does not
    // find.
    static const WordTable words{
        {QStringLiteral("title"), {u"Confirm it\u2019s you", u"تأیید هویت شما"}},
        {QStringLiteral("totp"), {u"Authenticator app", u"برنامهٔ رمزساز"}},
        {QStringLiteral("sms"), {u"Text message", u"پیامک"}},
        {QStringLiteral("email"), {u"Email", u"ایمیل"}},
        {QStringLiteral("totpHelp"),
         {u"Open your authenticator app and enter the 6-digit code for Brenvik.",
          u"برنامهٔ رمزساز را باز کنید و کد ۶ رقمی برنویک را وارد کنید."}},
        {QStringLiteral("emailHelp"),
         {u"We\u2019ll email a code to your sign-in address.",
          u"کد را به ایمیلی که با آن وارد می\u200Cشوید می\u200Cفرستیم."}},
        {QStringLiteral("sendCode"), {u"Send code", u"ارسال کد"}},
        {QStringLiteral("sendAgain"), {u"Send again", u"ارسال دوباره"}},
        {QStringLiteral("sending"), {u"Sending\u2026", u"در حال ارسال\u2026"}},
        {QStringLiteral("codeLabel"), {u"6-digit code", u"کد ۶ رقمی"}},
        {QStringLiteral("lostPhone"),
         {u"Lost your phone? Choose email: it always works.",
          u"گوشی\u200Cتان را گم کرده\u200Cاید؟ ایمیل را انتخاب کنید؛ همیشه در دسترس است."}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("confirm"), {u"Confirm", u"تأیید"}},
        {QStringLiteral("checking"), {u"Checking\u2026", u"در حال بررسی\u2026"}},
        {QStringLiteral("enterCode"), {u"Enter the 6-digit code.", u"کد ۶ رقمی را وارد کنید."}},
        {QStringLiteral("smsSent"),
         {u"Code sent. It works for 10 minutes.", u"کد ارسال شد و ۱۰ دقیقه اعتبار دارد."}},
        {QStringLiteral("emailSent"),
         {u"Code sent. Check your inbox; it works for 10 minutes.",
          u"کد ارسال شد. ایمیلتان را بررسی کنید؛ کد ۱۰ دقیقه اعتبار دارد."}},
    };
    return wordIn(words, name, locale);
}

const QStringList& stepUpAreaCatalogue() {
    // Each area here has its entry in the table of stepUpAreaText(). The two are not tied together
    // by the compiler, so an area added here alone would be shown as "This" with an empty
    // description.
    static const QStringList areas{
        QStringLiteral("payments"), QStringLiteral("transactions"),     QStringLiteral("billing"),
        QStringLiteral("team"),     QStringLiteral("numbers"),          QStringLiteral("ai"),
        QStringLiteral("security"), QStringLiteral("delete_workspace"),
    };
    return areas;
}

StepUpAreaText stepUpAreaText(const QString& area, const QString& locale) {
    // Both wordings of an area sit in one entry, so a label cannot exist without its description.
    struct Texts {
        TwoWordings label;
        TwoWordings description;
    };
    static const QHash<QString, Texts> texts{
        {QStringLiteral("payments"),
         {{u"Payments & payouts", u"پرداخت و تسویه"},
          {u"Getting paid online: connecting Stripe, payouts, refunds, and how your website takes payment.",
           u"پرداخت آنلاین: اتصال به استرایپ، تسویه، بازپرداخت و روش پرداخت وب\u200Cسایت."}}},
        {QStringLiteral("transactions"),
         {{u"Transactions", u"تراکنش\u200Cها"},
          {u"What you paid Brenvik, and what your website took.",
           u"پرداخت\u200Cهایتان به برنویک و دریافتی\u200Cهای وب\u200Cسایتتان."}}},
        {QStringLiteral("billing"),
         {{u"Plan & billing", u"طرح و صورت\u200Cحساب"},
          {u"Changing your plan, the billing portal, and buying minutes, numbers or domains.",
           u"تغییر طرح، بخش صورت\u200Cحساب و خرید دقیقه، شماره یا دامنه."}}},
        {QStringLiteral("team"),
         {{u"Team & roles", u"تیم و نقش\u200Cها"},
          {u"Inviting people, removing them, and changing their roles.",
           u"دعوت اعضا، حذف آن\u200Cها و تغییر نقششان."}}},
        {QStringLiteral("numbers"),
         {{u"Phone numbers", u"شماره\u200Cهای تلفن"},
          {u"Buying, renewing and releasing numbers, and connecting your own.",
           u"خرید، تمدید و آزادکردن شماره\u200Cها و اتصال شمارهٔ خودتان."}}},
        {QStringLiteral("ai"),
         {{u"AI provider", u"ارائه\u200Cدهندهٔ هوش مصنوعی"},
          {u"Choosing the AI provider your assistant uses.", u"انتخاب ارائه\u200Cدهندهٔ هوش مصنوعی دستیار."}}},
        {QStringLiteral("security"),
         {{u"Account security", u"امنیت حساب"},
          {u"Your password, your authenticator app and these settings. Always on.",
           u"رمز عبور، برنامهٔ رمزساز و این تنظیمات؛ همیشه محافظت می\u200Cشوند."}}},
        {QStringLiteral("delete_workspace"),
         {{u"Delete workspace", u"حذف فضای کاری"},
          {u"Deleting your workspace and everything in it.", u"حذف فضای کاری و تمام اطلاعات آن."}}},
    };
    const auto found = texts.constFind(area);
    // The fallback label is chosen to read well as the start of protectedLine(): an unknown area
    // gives "This is protected by two-step verification. Enter a code to continue."
    if (found == texts.cend())
        return {inWording(TwoWordings{u"This", u"این بخش"}, locale), QString()};
    return {inWording(found->label, locale), inWording(found->description, locale)};
}

QString areaName(const QString& area, const QString& locale) {
    return stepUpAreaText(area, locale).label;
}

// The area's label opens the sentence in both languages, so a plain suffix with its own leading
// space is enough: "billing" in English gives "Plan & billing is protected by two-step
// verification. Enter a code to continue." A label therefore has to work as the subject of that
// sentence.
QString protectedLine(const QString& area, const QString& locale) {
    const QString name = areaName(area, locale);
    if (persian(locale))
        return name + QString::fromUtf16(
                          u" با تأیید دومرحله\u200Cای محافظت می\u200Cشود. برای ادامه کد را وارد کنید.");
    return name + QStringLiteral(" is protected by two-step verification. Enter a code to continue.");
}

QString methodLabel(const QString& method, const QString& locale) {
    // Just these two are passed on as keys; whatever else arrives is labelled as email, in line
    // with methodHelp() and with the method the dialog falls back to when none is offered.
    if (method == u"totp" || method == u"sms")
        return word(method, locale);
    return word(QStringLiteral("email"), locale);
}

// The phone matters for "sms" alone; the other branches return before it is read.
QString methodHelp(const QString& method, const std::optional<QString>& phone, const QString& locale) {
    if (method == u"totp")
        return word(QStringLiteral("totpHelp"), locale);
    if (method != u"sms")
        return word(QStringLiteral("emailHelp"), locale);
    if (!persian(locale)) {
        // The brackets belong to the optional part, so no empty pair is left without a number:
        // "555 0100" gives "We’ll text a code to your mobile (555 0100)." and no phone gives
        // "We’ll text a code to your mobile."
        const QString part = phone ? QStringLiteral(" (") + *phone + QStringLiteral(")") : QString();
        return QStringLiteral("We\u2019ll text a code to your mobile") + part + QStringLiteral(".");
    }
    // The number keeps its Latin digits and its own direction inside the Persian sentence.
    const QString part =
        phone ? QStringLiteral(" (\u2066") + latinSpan(*phone) + QStringLiteral("\u2069)") : QString();
    // persianDigits() runs over the joined sentence, so the number has to go through latinSpan()
    // before it is added. U+2066 and U+2069 open and close a left-to-right isolate and must stay a
    // pair, or the number's direction would reach into the Persian words after it.
    return persianDigits(QString::fromUtf16(u"کد را به همراهتان") + part +
                         QString::fromUtf16(u" پیامک می\u200Cکنیم."));
}

} // namespace brenvik::stepup_texts
