/*
 * Turns two points into road kilometres and driving minutes, with a leg's minutes taken from its
 * own kilometres.
 */
#include "harlune_model/routes/globe_travel.h"

namespace harlune {

double GlobeTravel::roadKm(const GeoPoint& a, const GeoPoint& b) const {
    return GeoPoint::distanceKm(a, b) * _settings.roadFactor;
}

GlobeTravel::Leg GlobeTravel::leg(const GeoPoint& a, const GeoPoint& b) const {
    const double km = roadKm(a, b);
    return Leg{km, minutesFor(km)};
}

} // namespace harlune
