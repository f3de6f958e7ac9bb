#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/offers/loyalty_rules.h"
#include "harlune_apps/offers/offer.h"
#include "harlune_apps/offers/offer_quote.h"
#include "harlune_apps/store/keyed_lock.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace harlune {

class Db;

// Texts that name one customer of a site: "c:" + account id, "p:" + the last 9 digits of a phone,
// "e:" + a lower-case e-mail, "u:" + a market user id. Ordered, so stored lists come out the same.
using CustomerKeys = std::set<QString>;

struct OffersSettings {
    // Offers a site may hold.
    qsizetype maxOffers = 50;
};

// What a customer asked of the offers of an order being saved.
struct OfferAsk {
    std::optional<QString> code{};
    bool usePoints = false;
    bool card = false; // the order will be paid by card
    // Keys known beyond the order's own fields (a signed-in account, a market user).
    CustomerKeys keys{};
};

struct OfferedOrder {
    AppData::Added added{};
    OfferQuote quote{};
};

// The offers, offer uses and loyalty points of one site. Cheap: made over the site's AppData whenever
// needed; what it keeps lives in the engine's settings and the site's rows ("_offer_uses", "_points").
//
// Every change of a site's offers, uses or points runs in the site's queue, one at a time, in call order.
// An action gets the queue's LockHold; whatever it calls passes that hold back as `held`, so nested calls
// for the same site run at once instead of waiting for themselves. Methods that take `held` queue
// themselves when the caller holds no turn.
class Offers {
public:
    explicit Offers(AppData& data, OffersSettings settings = {});

    AppData& data() const { return _data; }
    const OffersSettings& settings() const { return _settings; }

    // The queues of one database, one per app id; they live as long as the database.
    static KeyedLock<qint64>& queueFor(Db& db);
    // Runs `action` (const LockHold& -> QCoro::Task<T>) in this site's queue; its result or error reaches
    // this caller only.
    template <typename Action>
    auto inQueue(Action action, const LockHold* held = nullptr) {
        return queueFor(_data.db()).run(_data.appId(), std::move(action), held);
    }

    // "app.<id>.offers" and "app.<id>.loyalty".
    QString offersKey() const;
    QString loyaltyKey() const;
    // The site setting "currency" trimmed; "£" when empty.
    QString currency() const;
    // The stored offers in their order; entries that no longer read are dropped, and a setting that is
    // not a JSON list gives none.
    std::vector<Offer> all() const;
    // Stores the whole list and tells the app's watcher.
    void saveAll(const std::vector<Offer>& offers);
    // The stored rules; anything unreadable is no programme.
    LoyaltyRules loadLoyalty() const;

    // The points ledger. Entries only grow; a balance is the sum of a customer's "n".
    // Adds {"c", "k", "n", "o" (when given), "t" (when given)}; nothing for 0 points. Callers hold the turn.
    QCoro::Task<void> addPoints(qint64 customer, QString kind, qint64 points,
                                std::optional<qint64> order = {}, std::optional<QString> note = {});
    // The customer's last `limit` entries, oldest first, each with "id" and "at" (created, ms) added.
    QCoro::Task<std::vector<Json>> pointsHistory(qint64 customer, qint64 limit);
    // The balance, after writing the "expire" entry of a balance idle for the rules' months.
    QCoro::Task<qint64> balance(qint64 customer, std::optional<LoyaltyRules> rules = {},
                                const LockHold* held = nullptr);

    // Orders as the offers see them.
    // Paid card states "expired", "released", "refunded", acceptance "declined", or a status that speaks
    // of cancelling, declining, rejecting or refunding.
    static bool isCancelled(const TableSpec& orders, const Json& order);
    // Pay state "awaiting", or acceptance state "payment".
    static bool awaitingPayment(const Json& order);
    // "delivery", "table" or "collection".
    static QString orderType(const TableSpec& orders, const Json& order);
    // The order's priced lines with their dishes' menu categories.
    QCoro::Task<std::vector<OfferLine>> basketLines(TableSpec orders, Json order);
    // The lines with the cheapest stamp dish's quantity lowered by one: the free one earns no stamp.
    static std::vector<OfferLine> withoutFreeStamp(std::vector<OfferLine> lines, const LoyaltyRules& rules);
    // Brings the order's uses and points to what its state asks for, writing only the difference: settling
    // twice writes nothing, and a settlement cut short is completed by the next.
    QCoro::Task<void> settleOrder(TableSpec orders, qint64 rowId, const LockHold* held = nullptr);

    // Customer keys and uses.
    static CustomerKeys customerKeys(const TableSpec& table, const Json& order);
    static CustomerKeys keysOf(std::optional<QString> email, std::optional<QString> phone,
                               std::optional<qint64> customer = {}, std::optional<QString> marketUser = {});
    // Writes the uses and the "redeem" entry of a saved order, once: a second call writes nothing.
    QCoro::Task<void> recordUse(TableSpec table, qint64 orderId, CustomerKeys keys,
                                std::optional<qint64> customer, const LockHold* held = nullptr);
    // What a quote knows of the customer.
    QCoro::Task<Shopper> shopper(CustomerKeys keys, std::optional<qint64> customer, std::vector<Offer> offers,
                                 LoyaltyRules rules, const LockHold* held = nullptr);
    // The offer's use rows as maps.
    QCoro::Task<std::vector<Json>> usesOf(QString offerId);
    // The same for several offers at once: offer id -> its use rows.
    QCoro::Task<std::map<QString, std::vector<Json>>> usesOf(std::vector<QString> offerIds);

    // Quotes and saving orders with offers.
    QCoro::Task<OfferQuote> quote(TableSpec table, Json order, bool card, std::optional<qint64> customer,
                                  CustomerKeys keys, std::optional<QString> code, bool usePoints,
                                  const LockHold* held = nullptr);
    // What a saved order keeps under "_offer"; none when the quote takes nothing off.
    static std::optional<Json> offerSummary(const OfferQuote& quote);
    // Quotes, saves and records an order in one turn of the queue, so two orders saved together cannot
    // both take an offer's last use. An entered code that is not accepted refuses the order (OfferError).
    QCoro::Task<OfferedOrder> addOrder(QString table, Json data, std::optional<qint64> customer, OfferAsk ask,
                                       AddOptions options = {}, const LockHold* held = nullptr);

    // The owner's management.
    QCoro::Task<Offer> save(Json map, const LockHold* held = nullptr);
    // False when no offer has the id.
    QCoro::Task<bool> remove(QString id, const LockHold* held = nullptr);
    // "of" and 10 characters from the secure random source.
    static QString newId();
    // The new balance.
    QCoro::Task<qint64> adjustPoints(qint64 customer, qint64 points, QString note,
                                     const LockHold* held = nullptr);
    LoyaltyRules saveLoyalty(const Json& map);
    // The rules' JSON with "earn" and "reward_text" added.
    static Json loyaltyView(const LoyaltyRules& rules, const QString& currency);
    // {"offers", "loyalty", "templates", "currency"}: the manager's offers page.
    Json managerView() const;
    // publicJson() of the active offers without a code that have not ended by today's UK date.
    Json publicOffers() const;

private:
    AppData& _data;
    OffersSettings _settings;
};

} // namespace harlune
