/*
 * Supplies the pay page's texts in English or Persian, chosen by the wording passed with each
 * call. Fixed texts sit in one table and are fetched by key through word; kindLabel and stateLabel
 * first map a value from the service to such a key, and fall back to "check payment" for a value
 * they do not know. Amounts and digits are formatted separately, by amount and localDigits.
 * Nothing is remembered between calls except the table, so a change of wording takes effect at the
 * next call.
 */
#include "brenvik_app/src/cloud/pay_in_person/pay_page_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::pay_page_words {

namespace {

// Built on the first call and shared by reference afterwards, so the texts are not created again
// for each lookup. Each entry holds the English text first and the Persian second; swapping them
// would show the wrong language without any error from the compiler.
const WordTable& payPageTable() {
    // Some entries are pieces of a sentence with a space at the edge, such as "Closed with " and "
    // not paid", which go around an amount. Trimming them would run the words into the value. Both
    // languages need the same care, though the Persian may divide the sentence differently: its
    // "refund" piece already contains the word for payment, which in English stands in
    // "paymentUpTo".
    static const WordTable words{
        {QStringLiteral("takePayment"), {u"Take payment", u"دریافت پرداخت"}},
        {QStringLiteral("whichReader"), {u"Which reader?", u"کدام کارت‌خوان؟"}},
        {QStringLiteral("retry"), {u"Retry", u"تلاش دوباره"}},
        {QStringLiteral("saving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("due"), {u"Due", u"مبلغ کل"}},
        {QStringLiteral("paid"), {u"Paid", u"پرداخت‌شده"}},
        {QStringLiteral("left"), {u"Left", u"مانده"}},
        {QStringLiteral("changeAmount"), {u"Change amount", u"تغییر مبلغ"}},
        {QStringLiteral("retryAmountChange"), {u"Retry amount change", u"تلاش دوباره برای تغییر مبلغ"}},
        {QStringLiteral("linkSentTo"),
         {u"Link sent to the number ending ", u"پیوند به شماره‌ای فرستاده شد "
                                              u"که پایانش این است: "}},
        {QStringLiteral("waitingOnPhone"),
         {u"Waiting for the customer to pay on their phone", u"در انتظار پرداخت مشتری با تلفن خودش"}},
        {QStringLiteral("onlineMessage"),
         {u"They pay by card, Apple Pay or Google Pay. This bill shows Paid by itself as soon as they do.",
          u"مشتری با کارت، Apple Pay یا "
          u"Google Pay می‌پردازد. همین "
          u"که بپردازد، این صورت‌حساب "
          u"خودش «پرداخت‌شده» را نشان "
          u"می‌دهد."}},
        {QStringLiteral("onlineCancel"),
         {u"Stop the link and take payment here", u"پیوند را متوقف کنید و پرداخت "
                                                  u"را همین‌جا بگیرید"}},
        {QStringLiteral("onlineNote"),
         {u"To change the amount or send it to another number, stop the link first.",
          u"برای تغییر مبلغ یا فرستادن "
          u"به شمارهٔ دیگر، اول پیوند را "
          u"متوقف کنید."}},
        {QStringLiteral("declined"), {u"The card wasn’t accepted.", u"کارت پذیرفته نشد."}},
        {QStringLiteral("holdNearPhone"),
         {u"Ask the customer to hold their card or wallet near this phone’s NFC area. Enter a PIN only on "
          u"Stripe’s secure screen.",
          u"از مشتری بخواهید کارت یا کیف "
          u"پول خود را نزدیک بخش NFC این "
          u"تلفن نگه دارد. رمز را فقط در "
          u"صفحهٔ امن Stripe وارد کنید."}},
        {QStringLiteral("tapOnReader"),
         {u"Tap, insert or swipe the card on the reader.",
          u"کارت را روی کارت‌خوان بزنید، "
          u"واردش کنید یا بکشید."}},
        {QStringLiteral("continueTapToPay"), {u"Continue Tap to Pay", u"ادامهٔ Tap to Pay"}},
        {QStringLiteral("cancelCard"), {u"Cancel this card", u"لغو این کارت"}},
        {QStringLiteral("simulate"), {u"Test mode: tap a card", u"حالت آزمایشی: زدن یک کارت"}},
        {QStringLiteral("retryAmountFirst"),
         {u"Retry the amount change above to check the balance before taking payment.",
          u"پیش از گرفتن پرداخت، تغییر "
          u"مبلغ بالا را دوباره امتحان "
          u"کنید تا مانده بررسی شود."}},
        {QStringLiteral("payNow"), {u"Pay now", u"پرداخت اکنون"}},
        {QStringLiteral("half"), {u"Half", u"نصف"}},
        {QStringLiteral("all"), {u"All", u"همه"}},
        {QStringLiteral("tipOnCard"), {u"Tip on the card", u"انعام روی کارت"}},
        {QStringLiteral("noTip"), {u"No tip", u"بدون انعام"}},
        {QStringLiteral("otherTip"), {u"Other", u"مبلغ دیگر"}},
        {QStringLiteral("card"), {u"Card ", u"کارت "}},
        {QStringLiteral("tapToPayOn"), {u"Tap to Pay on ", u"پرداخت لمسی روی "}},
        {QStringLiteral("cash"), {u"Cash ", u"نقد "}},
        {QStringLiteral("readersOff"),
         {u"Card readers aren’t switched on yet.", u"کارت‌خوان‌ها هنوز روشن "
                                                   u"نشده‌اند."}},
        {QStringLiteral("addReader"),
         {u"Add a card reader in Devices → Card readers to take cards here.",
          u"برای گرفتن کارت در اینجا، در "
          u"دستگاه‌ها ← کارت‌خوان‌ها یک "
          u"کارت‌خوان اضافه کنید."}},
        {QStringLiteral("payLink"), {u"Text a payment link", u"پیامک پیوند پرداخت"}},
        {QStringLiteral("elsewhere"), {u"Card on another machine", u"کارت روی دستگاه دیگر"}},
        {QStringLiteral("short"), {u"Close with less paid", u"بستن با پرداخت کمتر"}},
        {QStringLiteral("refundRecorded"), {u"Refund recorded", u"بازپرداخت ثبت شد"}},
        {QStringLiteral("closedWith"), {u"Closed with ", u"بسته شد با "}},
        {QStringLiteral("notPaid"), {u" not paid", u" پرداخت‌نشده"}},
        {QStringLiteral("reason"), {u"Reason: ", u"دلیل: "}},
        {QStringLiteral("plusTip"), {u" + tip ", u" + انعام "}},
        {QStringLiteral("refunded"), {u" · refunded ", u" ، بازپرداخت "}},
        {QStringLiteral("refund"), {u"Refund ", u"بازپرداخت پرداخت "}},
        {QStringLiteral("paymentUpTo"), {u" payment up to ", u" تا سقف "}},
        {QStringLiteral("tips"), {u"Tips: ", u"انعام‌ها: "}},
        {QStringLiteral("kindCard"), {u"Card", u"کارت"}},
        {QStringLiteral("kindCash"), {u"Cash", u"نقدی"}},
        {QStringLiteral("kindElsewhere"), {u"Card (own machine)", u"کارت (دستگاه خودتان)"}},
        {QStringLiteral("kindCashRefund"), {u"Cash given back", u"نقد پس‌داده‌شده"}},
        {QStringLiteral("check"), {u"check payment", u"بررسی پرداخت"}},
        {QStringLiteral("statePaid"), {u"Paid", u"پرداخت‌شده"}},
        {QStringLiteral("stateRefunded"), {u"Refunded", u"بازپرداخت‌شده"}},
        {QStringLiteral("stateWaiting"), {u"Waiting", u"در انتظار"}},
        {QStringLiteral("stateFailed"), {u"Failed", u"ناموفق"}},
        {QStringLiteral("stateCancelled"), {u"Cancelled", u"لغوشده"}},
    };
    return words;
}

} // namespace

// The key is read as Latin-1, which suits the plain ASCII keys of the table. A new key has to be
// added there before it is used here.
QString word(const QString& wording, const char* name) {
    return twinText(payPageTable(), QString::fromLatin1(name), wording);
}

// PayPageActions::moneyText calls this too, so an amount in a refusal is written the same way as
// other amounts formatted here.
QString amount(const QString& wording, qint64 pence, const QString& currency) {
    return isolateLtrIn(wording, money(pence, currency));
}

QString localDigits(const QString& wording, const QString& text) {
    // English text comes back unchanged, digits included.
    if (!persianWording(wording))
        return text;
    QString persian;
    persianDigitsRun(text, persian);
    return persian;
}

// The comparison is exact, so "Card" with a capital or an empty kind is not recognised and gets
// the "check payment" text. A new kind needs a branch here as well as its entry in the table.
QString kindLabel(const QString& wording, const QString& kind) {
    if (kind == u"card")
        return word(wording, "kindCard");
    if (kind == u"cash")
        return word(wording, "kindCash");
    if (kind == u"card_elsewhere")
        return word(wording, "kindElsewhere");
    if (kind == u"cash_refund")
        return word(wording, "kindCashRefund");
    return word(wording, "check");
}

QString stateLabel(const QString& wording, const QString& state) {
    if (state == u"paid")
        return word(wording, "statePaid");
    if (state == u"refunded")
        return word(wording, "stateRefunded");
    // Several states share one label: "pending" reads as Waiting, "declined" as Failed and "ended"
    // as Cancelled. Code that must tell them apart has to look at the state itself, not at this
    // text.
    if (state == u"waiting" || state == u"pending")
        return word(wording, "stateWaiting");
    if (state == u"failed" || state == u"declined")
        return word(wording, "stateFailed");
    if (state == u"ended" || state == u"cancelled")
        return word(wording, "stateCancelled");
    // An unknown state asks for the payment to be checked instead of passing for paid or failed.
    return word(wording, "check");
}

// Gives the kind in the form used inside a sentence. English takes the service's value itself, so
// "card" stays in small letters where kindLabel would give "Card".
QString refundKindWord(const QString& wording, const QString& kind) {
    if (!persianWording(wording))
        return kind;
    // Persian needs an adjective here, while the table's "kindCard" is the noun. The cash label
    // already has the adjective form, so it can come from kindLabel below.
    if (kind == u"card")
        return QStringLiteral("کارتی");
    return kindLabel(wording, kind);
}

} // namespace brenvik::pay_page_words
