#pragma once

#include "harlune_model/routes/geo_point.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// A position found for an order or an address, with where it came from ("manual", "book", "postcode",
// "address") and the address query it was found for, so a later change of the address shows it stale.
struct GeoHit {
    double lat = 0.0;
    double lng = 0.0;
    QString src{};
    QString q{};

    // Finite, within the globe's ranges and not the (0, 0) that an unset position reads as.
    static bool isValidPoint(double lat, double lng);
    // An order's stored "_geo": a map whose "lat" and "lng" read as numbers (numbers, or decimal texts)
    // forming a valid point; "src" defaults to "address", "q" to empty. Anything else is no position.
    static std::optional<GeoHit> fromJson(const Json& value);

    // {"lat", "lng", "src", "q"}.
    Json toJson() const;
    GeoPoint point() const { return GeoPoint{lat, lng}; }

    bool operator==(const GeoHit&) const = default;
};

// A stored value read as a number: numbers as they are, texts parsed as decimals after trimming; none
// for anything else, and for a text that does not parse.
std::optional<double> storedNumber(const Json& value);

} // namespace harlune
