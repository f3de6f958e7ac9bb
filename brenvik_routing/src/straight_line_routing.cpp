/*
 * Walks the stops in order and gives each one a leg from the point before it, so that the single
 * route has as many legs as there are stops.
 */
#include "brenvik_routing/src/straight_line_routing.h"

#include "brenvik_routing/src/vincenty.h"

#include <cmath>

namespace brenvik {

StraightLineRouting::StraightLineRouting(double detourFactor, double speedKmh)
    : _detourFactor(detourFactor)
    , _speedKmh(speedKmh) {}

QCoro::Task<RouteAnswer> StraightLineRouting::route(RouteStart start, std::vector<LatLng> stops, int) {
    NavRoute route;
    route.legs.reserve(stops.size());
    const double metresPerSecond = _speedKmh / 3.6;
    LatLng previous = start.position;
    for (const LatLng& stop : stops) {
        double metres = std::round(vincentyMetres(previous, stop));
        // A coordinate that is NaN gives a NaN distance; counting it as 0 keeps totalSeconds() a
        // number.
        if (!std::isfinite(metres))
            metres = 0;
        NavLeg leg;
        leg.metres = metres;
        // Only the time is stretched: 1000 m at factor 1.3 and 36 km/h (10 m/s) takes 130 s.
        leg.seconds = metres * _detourFactor / metresPerSecond;
        leg.points = {previous, stop};
        route.legs.push_back(std::move(leg));
        previous = stop;
    }
    RouteAnswer answer;
    answer.routes.push_back(std::move(route));
    answer.exact = false;
    co_return answer;
}

} // namespace brenvik
