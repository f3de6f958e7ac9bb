/*
 * Builds the JSON view of one customer's loyalty card from the rules, the balance and the points
 * history that Offers holds. customerLoyalty() gathers these first and then adds keys as the rules
 * allow, so a reader of the view must expect some to be absent. loyaltyHistoryEntry() gives each
 * ledger entry's short keys the longer names used in the view.
 */
#include "harlune_apps/app_server/customer_loyalty.h"

#include "harlune_apps/offers/offers.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

#include <algorithm>
#include <optional>
#include <vector>

namespace harlune {
namespace {

constexpr qint64 kLoyaltyHistoryShown = 50;

Json loyaltyHistoryEntry(const Json& entry) {
    using platform::fields::member;
    Json out = Json::object();
    out["kind"] = member(entry, "k");
    out["points"] = member(entry, "n");
    if (platform::fields::has(entry, "o"))
        out["order"] = member(entry, "o");
    if (platform::fields::has(entry, "t"))
        out["note"] = member(entry, "t");
    // An entry without a numeric time counts as 0 ms and shows as 1970-01-01T00:00:00Z.
    const Json& at = member(entry, "at");
    const qint64 ms = at.is_number() ? platform::fields::truncatedInteger(at) : 0;
    out["at"] = platform::toStdString(QDateTime::fromMSecsSinceEpoch(ms).toUTC().toString(Qt::ISODate));
    return out;
}

} // namespace

QCoro::Task<Json> customerLoyalty(Offers& offers, qint64 customerId) {
    const LoyaltyRules rules = offers.loadLoyalty();
    const QString currency = offers.currency();
    std::optional<LoyaltyRules> known = rules;
    const qint64 stored = co_await offers.balance(customerId, std::move(known));
    const qint64 balance = std::max<qint64>(0, stored);
    const std::vector<Json> history = co_await offers.pointsHistory(customerId, kLoyaltyHistoryShown);

    Json view = Json::object();
    view["on"] = rules.on;
    view["balance"] = balance;
    if (rules.on) {
        if (const std::optional<Json> summary = rules.summary(currency)) {
            for (const char* key : {"reward", "earn", "reward_text", "expiry_months"})
                if (summary->contains(key))
                    view[key] = summary->at(key);
        }
    } else if (balance > 0) {
        // With the programme off, a customer who still holds points is told what they bring.
        view["reward_text"] = platform::toStdString(rules.rewardText(currency));
    }
    // Only whole rewards count: 250 points at 100 per reward of 500 pence give 2 * 500 = 1000. The
    // test on rewardPoints also prevents a division by zero.
    if ((rules.on || balance > 0) && !rules.stampsKind() && rules.rewardPoints > 0)
        view["value_pence"] = (balance / rules.rewardPoints) * rules.rewardPence;
    if (rules.on) {
        const qint64 unit = rules.stampsKind() ? rules.stamps : rules.rewardPoints;
        // With a unit of 10, a balance of 23 leaves 10 - 3 = 7 to go; a balance of exactly 20
        // gives 10, the full way to the following reward.
        if (unit > 0)
            view["to_next"] = std::max<qint64>(0, unit - balance % unit);
    }
    Json shown = Json::array();
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry)
        shown.push_back(loyaltyHistoryEntry(*entry));
    view["history"] = std::move(shown);
    co_return view;
}

} // namespace harlune
