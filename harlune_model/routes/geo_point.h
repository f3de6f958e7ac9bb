#pragma once

#include <QString>

namespace harlune {

// A position on the globe in degrees.
struct GeoPoint {
    double lat = 0.0;
    double lng = 0.0;

    // Great-circle distance by the haversine formula; never fails, equal points give 0.
    static double distanceKm(const GeoPoint& a, const GeoPoint& b);

    // "51.500000,-0.127600": six decimals each, for map links.
    QString key() const;

    bool operator==(const GeoPoint&) const = default;
};

} // namespace harlune
