#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik::market {

// The social account a place shows to customers.
struct PlaceSocial {
    QString network{};
    QString username{};

    // Any value; none unless both "network" and "username" are non-empty.
    static std::optional<PlaceSocial> fromJson(const Json& value);
    // {"network", "username"}
    Json toJson() const;

    bool operator==(const PlaceSocial&) const = default;
};

} // namespace brenvik::market
