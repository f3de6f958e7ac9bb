#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// The business's rewards at the cloud: stamp cards, the till's scan and sales, reward customers. Every path
// lies under "/api/t/" + tenant + "/growth/"; failures are the ApiException of ControlApi.send. Keeps no
// state.
class RewardsApi {
public:
    explicit RewardsApi(ControlApi& api)
        : _api(&api) {}

    ControlApi& api() const { return *_api; }

    // "/api/t/" + tenant + "/growth/" + name, the tenant percent-encoded as a URI component.
    static QString path(const QString& tenant, const QString& name);

    // GET "stamp-cards": {"enabled", "places", "cards"}.
    QCoro::Task<Json> stampCards(QString tenant);
    // POST "stamp-cards" without an id, PUT "stamp-cards/" + id (encoded) with one; the card without "id".
    QCoro::Task<void> saveStampCard(QString tenant, Json card, std::optional<QString> id);
    // POST "rewards-scan" {"code"}.
    QCoro::Task<Json> scan(QString tenant, QString code);
    // POST "rewards-sales" with the sale body as built by the till.
    QCoro::Task<Json> recordSale(QString tenant, Json sale);
    // POST "reward-customers" {"search", "filter", "offset"} plus "source" unless it is "brenvik".
    QCoro::Task<Json> rewardCustomers(QString tenant, QString filter, qint64 offset, QString search,
                                      QString source);
    // POST "reward-customers/detail" {"customer_id"} plus "offset" when above 0.
    QCoro::Task<Json> customerDetail(QString tenant, QString customerId, qint64 offset = 0);

private:
    ControlApi* _api;
};

// The objects of a JSON list, in order; anything that is not a list gives none, and elements that are not
// objects are skipped.
std::vector<Json> jsonMaps(const Json& value);

} // namespace brenvik
