#pragma once

#include "harlune_model/routes/geo_point.h"
#include "harlune_model/routes/route_settings.h"

namespace harlune {

// Offline travel model: straight-line distance scaled by the road factor, driven at a fixed speed.
class GlobeTravel {
public:
    struct Leg {
        double km = 0.0;
        double minutes = 0.0;
    };

    explicit GlobeTravel(RouteSettings settings = {})
        : _settings(settings) {}

    const RouteSettings& settings() const { return _settings; }
    double roadKm(const GeoPoint& a, const GeoPoint& b) const;
    double minutesFor(double roadKm) const { return roadKm * (60.0 / _settings.speedKmh); }
    Leg leg(const GeoPoint& a, const GeoPoint& b) const;

private:
    RouteSettings _settings;
};

} // namespace harlune
