/*
 * Checks the estimate that stands in for a road route: each leg's straight distance, rounded to
 * whole metres, is stretched by 1.3 and driven at 45 km/h. Expected values are worked out from
 * vincentyMetres or fixed by hand, and the remaining cases cover empty, zero, not-a-number and
 * unmeasurable input.
 */
#include "brenvik_routing/src/straight_line_routing.h"
#include "brenvik_routing/src/vincenty.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brenvik {
namespace {

using platform::testing::runTask;

RouteAnswer straightLine(RouteStart start, std::vector<LatLng> stops) {
    StraightLineRouting engine(1.3, 45.0);
    return runTask(engine.route(start, std::move(stops)));
}

TEST(StraightLineRouting, TenKilometresTake1040Seconds) {
    // 10 000 m due north of (0, 0), by GeodSolve's direct problem.
    const LatLng from{0, 0};
    const double lat = 0.09043694695086;
    const RouteAnswer answer = straightLine({from}, {{lat, 0}});
    EXPECT_FALSE(answer.exact);
    ASSERT_EQ(answer.routes.size(), 1u);
    ASSERT_EQ(answer.best().legs.size(), 1u);
    // 45 km/h is 12.5 m/s, so 10 000 m × 1.3 / 12.5 = 1040 s.
    EXPECT_DOUBLE_EQ(answer.best().legs[0].seconds, 1040);
}

TEST(StraightLineRouting, EachLegIsMeasuredFromThePreviousStop) {
    const LatLng a{53.959, -1.081}, b{53.969, -1.081}, c{53.969, -1.061}, d{53.959, -1.061};
    const RouteAnswer answer = straightLine({a}, {b, c, d});
    ASSERT_EQ(answer.best().legs.size(), 3u);
    const LatLng from[] = {a, b, c}, to[] = {b, c, d};
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        // Rounding comes before the factor; rounding the stretched distance instead would give
        // slightly different seconds.
        const double expected = std::round(vincentyMetres(from[i], to[i])) * 1.3 / 12.5;
        EXPECT_DOUBLE_EQ(answer.best().legs[std::size_t(i)].seconds, expected) << i;
        total += expected;
    }
    EXPECT_DOUBLE_EQ(answer.best().totalSeconds(), total);
    // Measured from the start, the last stop would be about 1.3 km away, not the 1.1 km of its leg.
    EXPECT_LT(answer.best().legs[2].seconds, std::round(vincentyMetres(a, d)) * 1.3 / 12.5);
}

TEST(StraightLineRouting, AStopOnThePreviousPointIsAZeroLegAndNoStopsGiveARouteWithoutLegs) {
    const LatLng a{53.959, -1.081};
    const RouteAnswer same = straightLine({a}, {a});
    ASSERT_EQ(same.best().legs.size(), 1u);
    EXPECT_EQ(same.best().legs[0].seconds, 0);
    const RouteAnswer none = straightLine({a}, {});
    // Without stops there is still one route, so best() has something to return.
    ASSERT_EQ(none.routes.size(), 1u);
    EXPECT_TRUE(none.best().legs.empty());
    EXPECT_EQ(none.best().totalSeconds(), 0.0);
}

// A NaN latitude must not spread into the leg's seconds and from there into the total.
TEST(StraightLineRouting, ADistanceThatIsNotANumberCountsAsZero) {
    const RouteAnswer answer = straightLine({{std::numeric_limits<double>::quiet_NaN(), 0}}, {{1, 1}});
    ASSERT_EQ(answer.best().legs.size(), 1u);
    EXPECT_EQ(answer.best().legs[0].seconds, 0);
}

// The failed distance calculation has to leave the engine as its own error, not as a router that
// is merely unavailable.
TEST(StraightLineRouting, NearlyOppositePointsAreAnErrorNotAFallback) {
    try {
        straightLine({{0, 0}}, {{0.5, 179.7}});
        ADD_FAILURE() << "no failure";
    } catch (const RoutingUnavailable&) {
        ADD_FAILURE() << "reported as unavailable";
    } catch (const DistanceNotConverged& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}

} // namespace
} // namespace brenvik
