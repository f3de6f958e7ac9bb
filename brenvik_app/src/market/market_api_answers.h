#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brenvik::market {

// The customer's default place as the market answers it, and until when its change may be undone.
struct DefaultPlaceChoice {
    // The answer's "default" object when it names a place by a text "place_id"; none otherwise.
    std::optional<Json> place{};
    // The answer's own "undo_until", else the default place's.
    std::optional<QDateTime> undoUntil{};
};

// What the market made of an arrival at a place.
struct Attribution {
    std::optional<QString> placeId{};
    std::optional<QString> placeName{};
    std::optional<QString> source{};
    // Show the place's welcome.
    bool welcome = false;
};

// The growth code an install referrer carried, and whether the market vouches for it.
struct InstallClaim {
    std::optional<QString> code{};
    bool verified = false;
};

} // namespace brenvik::market
