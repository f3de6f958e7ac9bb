#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik::market {

// How a place takes orders.
struct Ordering {
    bool collection = false;
    bool delivery = false;
    bool dineIn = false;
    bool hideUnavailable = false; // dishes that are off are left out of the menu
    qint64 deliveryFeePence = 0;
    qint64 minOrderPence = 0;
    std::optional<qint64> deliveryMinutes{};
    std::optional<qint64> collectionMinutes{};
    std::optional<QString> deliveryArea{};
    std::optional<QString> payOnline{}; // a word of the service, not a flag
    std::optional<double> deliveryRadiusKm{};

    static Ordering fromJson(const Json& object);
    // {"collection", "delivery", "dine_in", "delivery_fee_pence", "min_order_pence", "delivery_minutes",
    // "collection_minutes", "delivery_area", "pay_online", "delivery_radius_km", "hide_unavailable"}
    Json toJson() const;

    bool operator==(const Ordering&) const = default;
};

} // namespace brenvik::market
