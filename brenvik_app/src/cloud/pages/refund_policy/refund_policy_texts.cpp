/*
 * Holds the refund panel's wordings in English and Persian and builds from them the three stage
 * rows and the list of shares to pick from. Fixed texts are looked up by name in one table, while
 * the percent text is filled in from its template. Only the middle stage depends on the percent;
 * the first is always a full refund and the last always none.
 */
#include "brenvik_app/src/cloud/pages/refund_policy/refund_policy_texts.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QVariantMap>

#include <algorithm>
#include <vector>

namespace brenvik::refund_policy_texts {

namespace {

// Each entry gives the English text first and the Persian second. The table is built once, on
// first use, and shared by every later call. The names are looked up as strings from here and from
// the panel, so renaming one means changing its callers too.
const WordTable& table() {
    static const WordTable words = {
        {"heading",
         {u"Refunds when a customer cancels",
          u"بازپرداخت وقتی مشتری لغو می‌کند"}},
        {"note",
         {u"Customers see this before they order. You still approve each cancellation once the kitchen has "
          u"started.",
          u"مشتری‌ها پیش از سفارش این را می‌بینند. پس از شروع "
          u"کار "
          u"آشپزخانه، "
          u"همچنان خودتان هر لغو را تأیید می‌کنید."}},
        {"beforeKitchen", {u"Before the kitchen starts", u"پیش از شروع کار آشپزخانه"}},
        {"whilePreparing", {u"While it’s being prepared", u"در حین آماده‌سازی"}},
        {"onceReady", {u"Once it’s ready or on its way", u"وقتی آماده است یا در راه است"}},
        {"fullRefund", {u"Full refund", u"بازپرداخت کامل"}},
        {"noRefund", {u"No refund", u"بدون بازپرداخت"}},
        {"percentRefund", {u"{percent}% of what you paid", u"{percent}٪ از مبلغ پرداختی"}},
        {"chooseLabel",
         {u"Choose the refund while it’s being prepared",
          u"بازپرداخت در حین آماده‌سازی را انتخاب کنید"}},
        {"showLabel",
         {u"Refund while it’s being prepared", u"بازپرداخت در حین آماده‌سازی"}},
        {"saved",
         {u"Saved. Customers see it at the checkout now.",
          u"ذخیره شد. مشتری‌ها اکنون آن را هنگام پرداخت "
          u"می‌بینند."}},
        {"staffNote",
         {u"Only the business’s owners and admins can change this.",
          u"فقط مالکان و مدیران کسب‌وکار می‌توانند این را تغییر "
          u"دهند."}},
    };
    return words;
}

// The key is a fixed Latin identifier that does not change with the wording, unlike the two texts
// beside it.
QVariantMap step(const char* key, const QString& stage, const QString& refund) {
    return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("stage"), stage},
                       {QStringLiteral("refund"), refund}};
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

// The ends have their own words: 100 gives "Full refund", 0 or less gives "No refund", and 99
// still reads "99% of what you paid".
QString whilePreparingText(const QString& wording, qint64 percent) {
    if (percent > 99)
        return word(wording, QStringLiteral("fullRefund"));
    if (percent <= 0)
        return word(wording, QStringLiteral("noRefund"));
    // Placed before the wording's digits are applied, so the number takes them too.
    const WordTwin& twin = *table().constFind(QStringLiteral("percentRefund"));
    // The lookup above is dereferenced without a check, so percentRefund must stay in the table.
    // Both languages are filled in and inWording picks one; it takes the Persian first, the
    // reverse of the table's order.
    const QString number = QString::number(percent);
    return inWording(wording, QString::fromUtf16(twin.persian).replace(QStringLiteral("{percent}"), number),
                     QString::fromUtf16(twin.english).replace(QStringLiteral("{percent}"), number));
}

QVariantList steps(const QString& wording, qint64 percent) {
    // Only the middle row uses the percent. With 50 the refunds read full, "50% of what you paid"
    // and none.
    return QVariantList{step("refund-before-kitchen", word(wording, QStringLiteral("beforeKitchen")),
                             word(wording, QStringLiteral("fullRefund"))),
                        step("refund-while-preparing", word(wording, QStringLiteral("whilePreparing")),
                             whilePreparingText(wording, percent)),
                        step("refund-once-ready", word(wording, QStringLiteral("onceReady")),
                             word(wording, QStringLiteral("noRefund")))};
}

QVariantList choices(const QString& wording, std::optional<qint64> current) {
    std::vector<qint64> shares{0, 25, 50, 75, 100};
    // A stored share outside the usual five is added so that the list always has an entry to mark
    // as current. With 30 the list becomes 0, 25, 30, 50, 75, 100; with 50 it stays as it is,
    // without a duplicate.
    if (current && std::find(shares.begin(), shares.end(), *current) == shares.end()) {
        shares.push_back(*current);
        std::sort(shares.begin(), shares.end());
    }
    QVariantList list;
    for (const qint64 share : shares) {
        const QString number = QString::number(share);
        // The value and key keep plain digits, such as 25 and "refund-25", and only the label
        // follows the wording. With no current share, no entry is marked.
        list.append(QVariantMap{{QStringLiteral("value"), share},
                                {QStringLiteral("label"), localDigits(wording, number + u'%')},
                                {QStringLiteral("key"), QStringLiteral("refund-") + number},
                                {QStringLiteral("current"), current && *current == share}});
    }
    return list;
}

} // namespace brenvik::refund_policy_texts
