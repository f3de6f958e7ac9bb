#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik {

// A point on the map.
struct Geo {
    double lat = 0;
    double lng = 0;
    std::optional<QString> src;

    // The point of an object's "lat", "lng" and "src"; none when it gives no usable point.
    static std::optional<Geo> fromJson(const Json& value);

    // Finite, within the map's ranges (bounds included) and not the point 0, 0, which is what a
    // missing position looks like once it has been turned into numbers.
    bool isValid() const;

    bool operator==(const Geo&) const = default;
};

} // namespace brenvik
