/*
 * Keeps the fixed English and Persian texts of the reward customers pages in one table and finds
 * them by name. Both public functions hand that same table to the shared twin helpers, together
 * with the wording the caller wants. One answers for a single name, the other returns the whole
 * set as a map. The table does not change once it is built.
 */
#include "brenvik_app/src/rewards/rewards_customers_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::reward_customers_words {
namespace {

// Each row is the lookup name, then the English text, then the Persian one, and that order decides
// which language is shown. U+200C in the Persian is the zero-width non-joiner, which keeps two
// letters unjoined without a visible space. The static is built on the first call and lives until
// the program ends, so the returned reference stays valid.
const WordTable& rewardCustomersTable() {
    static const WordTable table{
        {QStringLiteral("title"), {u"Customers", u"مشتریان"}},
        {QStringLiteral("membersTooltip"), {u"Website members and points", u"اعضای وب\u200Cسایت و امتیازها"}},
        {QStringLiteral("note"),
         {u"Your restaurant’s customers, orders and delivery history. For your team’s use only.",
          u"مشتریان، سفارش\u200Cها و سابقهٔ تحویل رستوران شما. فقط برای استفادهٔ تیم شما."}},
        {QStringLiteral("sourceLabel"), {u"Show customers from", u"نمایش مشتریان از"}},
        {QStringLiteral("source.brenvik"),
         {u"Brenvik orders and rewards", u"سفارش\u200Cها و پاداش\u200Cهای برنویک"}},
        {QStringLiteral("source.website"),
         {u"Website and other orders", u"سفارش\u200Cهای وب\u200Cسایت و دیگر سفارش\u200Cها"}},
        {QStringLiteral("source.guest"),
         {u"Guest orders without an account", u"سفارش\u200Cهای مهمان بدون حساب"}},
        {QStringLiteral("searchLabel"), {u"Name, phone or email", u"نام، تلفن یا ایمیل"}},
        {QStringLiteral("search"), {u"Search", u"جست\u200Cوجو"}},
        {QStringLiteral("filter.all"), {u"All customers", u"همهٔ مشتریان"}},
        {QStringLiteral("filter.recent"), {u"Visited in 30 days", u"بازدید در ۳۰ روز گذشته"}},
        {QStringLiteral("filter.frequent"), {u"Frequent (3 or more visits)", u"همیشگی (۳ بازدید یا بیشتر)"}},
        {QStringLiteral("filter.has_unpaid"), {u"Has unpaid orders", u"دارای سفارش پرداخت\u200Cنشده"}},
        {QStringLiteral("filter.rewards_ready"), {u"Free items ready", u"هدیهٔ آماده"}},
        {QStringLiteral("empty"),
         {u"No customers match this search.", u"هیچ مشتری\u200Cای با این جست\u200Cوجو پیدا نشد."}},
        {QStringLiteral("previous"), {u"Previous", u"قبلی"}},
        {QStringLiteral("next"), {u"Next", u"بعدی"}},
        {QStringLiteral("tryAgain"), {u"Try again", u"دوباره امتحان کنید"}},
        {QStringLiteral("customer"), {u"Customer", u"مشتری"}},
        {QStringLiteral("previousOrders"), {u"Previous orders", u"سفارش\u200Cهای قبلی"}},
        {QStringLiteral("nextOrders"), {u"Next orders", u"سفارش\u200Cهای بعدی"}},
        {QStringLiteral("lastDelivered"), {u"Last delivered here", u"تحویل قبلی در این نشانی"}},
        {QStringLiteral("refunded"), {u"Refunded/cancelled", u"بازپرداخت\u200Cشده/لغوشده"}},
        {QStringLiteral("paid"), {u"PAID", u"پرداخت\u200Cشده"}},
        {QStringLiteral("unpaid"), {u"UNPAID", u"پرداخت\u200Cنشده"}},
    };
    return table;
}

} // namespace

// Here the wording comes first, while twinText takes it last. Both are strings, so swapped
// arguments would still compile.
QString word(const QString& wording, const QString& name) {
    return twinText(rewardCustomersTable(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(rewardCustomersTable(), wording);
}

} // namespace brenvik::reward_customers_words
