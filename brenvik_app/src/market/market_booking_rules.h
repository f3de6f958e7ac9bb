#pragma once

#include "platform/json/json.h"

#include <optional>

namespace brenvik::market {

// Whether and how a place takes table bookings.
struct BookingRules {
    bool enabled = false;
    std::optional<qint64> minutes{};
    std::optional<qint64> maxGuests{};

    static BookingRules fromJson(const Json& object);
    // {"enabled", "minutes", "max_guests"}
    Json toJson() const;

    bool operator==(const BookingRules&) const = default;
};

} // namespace brenvik::market
