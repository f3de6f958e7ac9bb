#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

class CustomerStore;
class Offers;
class RequestGuards;

// The site's offers and loyalty programme: the public list with the signed-in customer's card, basket
// quotes with codes and points, and the manager's upkeep of offers, loyalty rules and point balances.
// Claims "_offers" and the paths below it.
class OfferRoutes {
public:
    using SecretSource = std::function<QString()>;

    // The guards and store must outlive the routes; `secret` gives the key that signs customer sessions.
    OfferRoutes(RequestGuards& guards, CustomerStore& customers, SecretSource secret);

    // Answers "_offers" and the paths below it and gives true; false (nothing read or written) otherwise.
    QCoro::Task<bool> routes(ApiRequest call);

    // Answers every request it is given.
    QCoro::Task<void> offerRoutes(ApiRequest call);

    // {"offers": the listed offers, "loyalty": the programme's summary or null when it is off}.
    static Json publicOffers(const Offers& offers);

private:
    QCoro::Task<void> quote(ApiRequest call);
    QCoro::Task<void> managerRoutes(ApiRequest call);
    QCoro::Task<void> points(ApiRequest call, qint64 customerId);

    RequestGuards& _guards;
    CustomerStore& _customers;
    SecretSource _secret;
};

} // namespace harlune
