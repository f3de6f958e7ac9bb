/*
 * Holds the rewards texts in English and Persian and builds the composed lines from them. Both
 * word and words read one shared table, and the title and programme lines get their fixed parts
 * through word. The two amount functions serve different ends: moneyText makes an amount to read,
 * poundsField plain text for an input field.
 */
#include "brenvik_app/src/cloud/business/hub/grow/rewards_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <cmath>

namespace brenvik::rewards_words {

namespace {

// Built on the first call and then shared, so handing out a reference is fine. The keys are also
// used as plain strings elsewhere: readLoyaltyDialog returns "everyRange", "rewardRange",
// "leastAmount" and "daysRange", and a key renamed only here would no longer be found.
const WordTable& rewardsWordTable() {
    static const WordTable words{
        {QStringLiteral("loyaltyTitle"), {u"Loyalty rewards", u"پاداش\u200Cهای وفاداری"}},
        {QStringLiteral("loyaltyIntro"),
         {u"Every so many orders at your place, the customer gets a voucher to use there. You pay for the "
          u"vouchers; an order counts only once it can’t be refunded.",
          u"مشتری پس از چند سفارش از شما، یک کوپن برای استفاده در همین\u200Cجا می\u200Cگیرد. هزینهٔ "
          u"کوپن\u200Cها با شماست؛ هر سفارش فقط وقتی شمرده می\u200Cشود که دیگر قابل بازپرداخت نباشد."}},
        {QStringLiteral("noLoyalty"), {u"No loyalty rewards yet.", u"هنوز پاداش وفاداری ندارید."}},
        {QStringLiteral("yourPlace"), {u"Your place", u"کسب\u200Cوکار شما"}},
        {QStringLiteral("notSetUp"), {u"Not set up", u"راه\u200Cاندازی نشده"}},
        {QStringLiteral("off"), {u" (off)", u" (خاموش)"}},
        {QStringLiteral("setUp"), {u"Set up", u"راه\u200Cاندازی"}},
        {QStringLiteral("change"), {u"Change", u"ویرایش"}},
        {QStringLiteral("loyaltyAt"), {u"Loyalty at ", u"وفاداری در "}},
        {QStringLiteral("every"), {u"Every how many orders", u"هر چند سفارش"}},
        {QStringLiteral("reward"), {u"Voucher (£)", u"کوپن (£)"}},
        {QStringLiteral("least"),
         {u"Least order that counts (£, optional)", u"حداقل سفارشی که حساب می\u200Cشود (£، اختیاری)"}},
        {QStringLiteral("days"), {u"Voucher lasts (days)", u"اعتبار کوپن (روز)"}},
        {QStringLiteral("on"), {u"On", u"فعال"}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("save"), {u"Save", u"ذخیره"}},
        {QStringLiteral("everyRange"), {u"Every 2 to 50 orders.", u"هر ۲ تا ۵۰ سفارش."}},
        {QStringLiteral("rewardRange"),
         {u"The reward is an amount up to £100.00.", u"پاداش مبلغی تا £100.00 است."}},
        {QStringLiteral("leastAmount"),
         {u"The least order is an amount, like 10.00.", u"حداقل سفارش یک مبلغ است، مثلاً 10.00."}},
        {QStringLiteral("daysRange"),
         {u"Rewards last 7 to 730 days.", u"اعتبار پاداش\u200Cها ۷ تا ۷۳۰ روز است."}},
        {QStringLiteral("budgetTitle"), {u"Monthly budget", u"بودجهٔ ماهانه"}},
        {QStringLiteral("mostAMonth"), {u"Most a month", u"حداکثر در ماه"}},
        {QStringLiteral("noCap"), {u"No cap", u"بدون سقف"}},
        {QStringLiteral("spent"), {u"Spent this month", u"هزینهٔ این ماه"}},
        {QStringLiteral("held"), {u"Held for orders", u"رزروشده برای سفارش\u200Cها"}},
        {QStringLiteral("left"), {u"Left", u"باقی\u200Cمانده"}},
        {QStringLiteral("capTitle"), {u"Most a month (£)", u"حداکثر در ماه (£)"}},
        {QStringLiteral("capHelp"),
         {u"Leave empty for no monthly cap. Campaign budgets still apply.",
          u"برای نداشتن سقف ماهانه خالی بگذارید. بودجهٔ کمپین\u200Cها همچنان اعمال می\u200Cشود."}},
        // A typed cap that is no amount keeps the dialog open with this line instead of vanishing.
        {QStringLiteral("capAmount"),
         {u"The cap is an amount, like 40.00, or empty for no cap.",
          u"سقف یک مبلغ است، مثلاً 40.00، یا خالی برای نداشتن سقف."}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("signedOut"),
         {u"Sign in again to see this.", u"برای دیدن این بخش دوباره وارد شوید."}},
    };
    return words;
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(rewardsWordTable(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(rewardsWordTable(), wording);
}

// Only "faDigits" passes the name through latinSpan; the other wordings join it unchanged, so
// "Cafe" gives "Loyalty at Cafe" in English.
QString loyaltyDialogTitle(const QString& wording, const QString& name) {
    const QString kept = wording == u"faDigits" ? latinSpan(name) : name;
    return word(wording, QStringLiteral("loyaltyAt")) + (persianWording(wording) ? kept : name);
}

// The summary itself is not translated; only the suffix follows the wording. "Every 5 orders"
// switched off reads "Every 5 orders (off)" in English.
QString programmeLine(const QString& wording, const QString& text, bool active) {
    return active ? text : text + word(wording, QStringLiteral("off"));
}

QString moneyText(const QString& wording, qint64 pence) {
    return isolatedNumber(wording, moneyExact(pence, QStringLiteral("gbp")));
}

// No currency sign and no Persian digits, whatever the wording, because the result prefills a
// field that is parsed again on saving.
QString poundsField(qint64 pence) {
    // The sign is taken separately because -5 / 100 is 0 in whole numbers and would lose it: -5
    // pence gives "-0.05".
    const QString sign = pence < 0 ? QStringLiteral("-") : QString();
    const qint64 whole = std::llabs(pence);
    // The remainder is padded to two digits: 305 pence gives 3 and 5, written "3.05" and not
    // "3.5".
    return sign + QString::number(whole / 100) + u'.' +
           QStringLiteral("%1").arg(whole % 100, 2, 10, QChar(u'0'));
}

} // namespace brenvik::rewards_words
