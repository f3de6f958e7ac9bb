#pragma once

#include "brenvik_routing/src/routing_engine.h"

namespace brenvik {

// An estimate that is always there: each leg's distance along the ellipsoid, stretched by a detour
// factor and driven at a steady speed. Never RoutingUnavailable; answers are not exact.
class StraightLineRouting final : public RoutingEngine {
public:
    StraightLineRouting(double detourFactor, double speedKmh);

    // Throws DistanceNotConverged for a leg between nearly opposite points of the globe.
    QCoro::Task<RouteAnswer> route(RouteStart start, std::vector<LatLng> stops,
                                   int alternatives = 0) override;

private:
    const double _detourFactor;
    const double _speedKmh;
};

} // namespace brenvik
