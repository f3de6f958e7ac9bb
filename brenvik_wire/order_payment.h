#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

// What an order's payment was due, paid, left and refunded, and the label the engine gives it. Only
// complete, consistent records are taken: anything else becomes the unknown payment, whose label tells
// staff to check, so that a malformed record can never show an order as paid.
struct OrderPayment {
    QString state;
    QString label;
    QString currency = QStringLiteral("gbp");
    QString method;
    qint64 duePence = 0;
    qint64 paidPence = 0;
    qint64 leftPence = 0;
    qint64 refundedPence = 0;
    bool handoverAllowed = false;

    // The one shared payment of every record that is not accepted.
    static const OrderPayment& unknown();

    // Never throws.
    static OrderPayment fromJson(const Json& value);
    Json toJson() const;

    bool isPaid() const;
    // Paid, by the business or on the ordering platform.
    bool isSettled() const;
    // Nothing is left to take at the counter or the door.
    bool nothingToTake() const;

    bool operator==(const OrderPayment&) const = default;
};

} // namespace brenvik
