#pragma once

#include "brenvik_wire/order_payment.h"
#include "platform/json/json.h"

#include <QString>

namespace brenvik::market {

// A customer's order or booking as the market reports it.
struct MarketOrder {
    QString id = QStringLiteral("null");
    QString kind = QStringLiteral("order"); // "booking" for the bookings list
    QString status{};
    QString paymentStatus{};
    QString currency = QStringLiteral("GBP");
    qint64 refundedPence = 0;
    OrderPayment payment = OrderPayment::unknown();

    // Throws brenvik::WireTypeError when "order_no" is neither a number nor null.
    static MarketOrder fromJson(const Json& object);

    // The status in lower case with every space as "_".
    QString statusKey() const;
    // Cancelled, or on its way to it.
    bool cancelled() const;

    bool operator==(const MarketOrder&) const = default;
};

} // namespace brenvik::market
