/*
 * Reads a map point from JSON and keeps it only when both coordinates can be read as numbers and
 * isValid accepts them.
 */
#include "brenvik_wire/geo.h"

#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_values.h"

#include <cmath>

namespace brenvik {

std::optional<Geo> Geo::fromJson(const Json& value) {
    const Json& map = wire_fields::objectOrEmpty(value);
    const std::optional<double> lat = numberOrNull(wire_fields::at(map, "lat"));
    const std::optional<double> lng = numberOrNull(wire_fields::at(map, "lng"));
    if (!lat || !lng)
        return std::nullopt;
    Geo point{*lat, *lng, textOrNull(wire_fields::at(map, "src"))};
    if (!point.isValid())
        return std::nullopt;
    return point;
}

bool Geo::isValid() const {
    // Needed besides the range test: every ordering comparison with NaN is false, so NaN would
    // pass as in range.
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return false;
    if (lat < -90 || lat > 90 || lng < -180 || lng > 180)
        return false;
    return !(lat == 0 && lng == 0);
}

} // namespace brenvik
