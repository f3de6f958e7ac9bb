#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

// One line of a delivery's order.
struct DeliveryItem {
    QString name;
    // Kept as sent, whole or not, so that writing the delivery back changes nothing.
    Json qty = 1;

    bool operator==(const DeliveryItem&) const = default;
};

} // namespace brenvik
