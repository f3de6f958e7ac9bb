#pragma once

#include "brenvik_app/src/market/dish_gate.h"
#include "brenvik_app/src/market/market_place.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik::market {

// What the basket sync asks of the cloud service. The product's is CloudBasketService; tests and the bench
// may count or fake the requests.
class BasketService {
public:
    virtual ~BasketService() = default;

    // The signed-in client's access token, asked once per pass; none without one.
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
    // One signed-in request of a pass, sending `token` when there is one; throws ApiException.
    virtual QCoro::Task<Json> send(std::optional<QString> token, QByteArray method, QString path,
                                   std::optional<Json> body) = 0;
    virtual QCoro::Task<PlacePtr> place(QString id) = 0;
    // Which dishes are unsafe for the customer.
    virtual const DishGate& gate() const = 0;
};

} // namespace brenvik::market
