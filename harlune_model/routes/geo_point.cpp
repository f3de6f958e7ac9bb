/*
 * Computes distances between points in degrees and prints a point as text.
 */
#include "harlune_model/routes/geo_point.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace harlune {

double GeoPoint::distanceKm(const GeoPoint& a, const GeoPoint& b) {
    constexpr double earthDiameterKm = 12742.0176;
    constexpr double toRad = std::numbers::pi / 180.0;
    const double lat1 = a.lat * toRad;
    const double lat2 = b.lat * toRad;
    const double dLat = (b.lat - a.lat) * toRad;
    const double dLng = (b.lng - a.lng) * toRad;
    const double sLat = std::sin(dLat / 2);
    const double sLng = std::sin(dLng / 2);
    const double h = sLat * sLat + std::cos(lat1) * std::cos(lat2) * sLng * sLng;
    // Rounding can lift the root just above 1 for opposite points, where asin gives NaN.
    return earthDiameterKm * std::asin(std::min(1.0, std::sqrt(h)));
}

QString GeoPoint::key() const {
    // The 'f' format keeps small values such as 0.00001 out of exponent form.
    return QString::number(lat, 'f', 6) + u',' + QString::number(lng, 'f', 6);
}

} // namespace harlune
