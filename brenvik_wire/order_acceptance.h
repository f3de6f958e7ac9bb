#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// Whether an order still waits for the business to accept it. Only "waiting" asks for an answer;
// "payment" waits for the customer's card first.
struct OrderAcceptance {
    QString state = QStringLiteral("none");
    QString label;
    bool cardHeld = false;
    // The order came through the product's own market.
    bool ownMarket = false;
    std::optional<QString> acceptStatus;
    std::optional<QString> declineStatus;

    // The one shared acceptance of every order that asks nothing.
    static const OrderAcceptance& none();

    // Throws WireTypeError only for an "accept_status" or "decline_status" that is not text.
    static OrderAcceptance fromJson(const Json& value);
    // None for the state "none".
    std::optional<Json> toJson() const;

    bool isWaiting() const;

    // Sends an engine RPC through the business's link and answers its result as an object.
    using BusinessCallMap = std::function<QCoro::Task<Json>(const QString& method, const Json& params)>;
    // The engine's "business.orders" answer: the lists "orders" and "bookings" (and, for a section home,
    // "shape" and "app"). Failures of the link pass through.
    static QCoro::Task<Json> ordersRpc(BusinessCallMap callMap);

    bool operator==(const OrderAcceptance&) const = default;
};

} // namespace brenvik
