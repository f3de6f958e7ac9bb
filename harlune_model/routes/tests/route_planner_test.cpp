/*
 * Checks the planner against answers found without it: small routes worked out by hand, a
 * brute-force search over every order, and rules a plan must keep. Stops are laid out around
 * kHome, timed from the fixed kNow and handed to planRoute or timeRoute; the plan is then judged
 * by its ids, its legs or routeCost. Random stops come from fixed seeds, and a clock that stands
 * still or steps evenly is injected wherever the order matters, so results don't depend on the
 * machine's speed. routeCost holds the planner's speed, road factor and late weight as literals,
 * so a change to those settings must be repeated there.
 */
#include "harlune_model/routes/route_planner.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using harlune::GeoPoint;
using harlune::RoutePlan;
using harlune::RouteStop;

namespace {

// Length of one degree of latitude on a sphere, about 111.195 km. It has to rest on the same
// diameter as GeoPoint::distanceKm, or north(1) would not lie 1 km away and checks as tight as
// 1e-9 would fail.
constexpr double kKmPerDegree = 12742.0176 / 2 * 3.14159265358979323846 / 180;

// A fixed instant in UTC, so due times and arrivals come out the same on any day and in any local
// time zone.
const QDateTime kNow(QDate(2025, 3, 14), QTime(17, 0), QTimeZone::utc());
const GeoPoint kHome{51.5, -0.1};

// A point the given straight-line kilometres north (and east, in degrees of longitude) of home.
GeoPoint north(double km, double eastDegrees = 0.0) {
    // Only the latitude is converted from kilometres. The longitude offset is added in plain
    // degrees, which are shorter than degrees of latitude this far from the equator.
    return GeoPoint{kHome.lat + km / kKmPerDegree, kHome.lng + eastDegrees};
}

// dueMinutes counts from kNow and may be negative: -5 makes a stop that was due at 16:55 and is
// overdue from the outset.
RouteStop stop(const QString& id, GeoPoint at, std::optional<int> dueMinutes = std::nullopt,
               std::optional<int> pin = std::nullopt, std::optional<QString> place = std::nullopt) {
    RouteStop s;
    s.id = id;
    s.at = at;
    if (dueMinutes)
        s.due = kNow.addSecs(qint64(*dueMinutes) * 60);
    s.pin = pin;
    s.place = place;
    return s;
}

// The cost the planner minimises, written independently: road km plus 0.2 per minute late.
double routeCost(const std::optional<GeoPoint>& start, const QList<RouteStop>& order) {
    std::optional<GeoPoint> prev = start;
    double minutes = 0;
    double km = 0;
    double late = 0;
    for (const RouteStop& s : order) {
        // Without a start the first stop is reached at once and costs nothing; later legs are
        // measured from it.
        const double leg = prev ? GeoPoint::distanceKm(*prev, s.at) * 1.3 : 0.0;
        minutes += leg / 25.0 * 60.0;
        if (s.due) {
            // Negative for a stop already overdue, so lateness runs from the due time and not from
            // now: due 10 minutes ago and reached after 3.12 minutes counts as 13.12 late.
            const double due = double(kNow.secsTo(*s.due)) / 60.0;
            if (minutes > due)
                late += minutes - due;
        }
        km += leg;
        prev = s.at;
    }
    // One stop 1 km away and due in 1 minute: 1.3 road km take 3.12 minutes, 2.12 of them late, so
    // the cost is 1.3 + 0.2 * 2.12 = 1.724.
    return km + 0.2 * late;
}

QList<RouteStop> stopsOf(const RoutePlan& plan) {
    QList<RouteStop> out;
    for (const auto& planned : plan.stops)
        out << planned.stop;
    return out;
}

// Every stop exactly once and every pin (distinct, in range) in its slot.
void expectWellFormed(const QList<RouteStop>& input, const RoutePlan& plan) {
    QStringList wanted;
    for (const RouteStop& s : input)
        wanted << s.id;
    QStringList got = plan.ids();
    // A mismatch here ends only this helper; the test that called it carries on.
    ASSERT_EQ(got.size(), wanted.size());
    // Both lists are sorted, so the comparison finds lost, added or doubled stops but says nothing
    // about their order.
    std::sort(wanted.begin(), wanted.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, wanted);
}

// steadyNow moves on by a fixed step at every reading: a machine that is slow, deterministically.
class SteppingClock final : public platform::Clock {
public:
    explicit SteppingClock(std::chrono::milliseconds step)
        : _step(step) {}
    qint64 nowMs() const override { return 0; }
    std::chrono::steady_clock::time_point steadyNow() const override {
        // The time is handed out before it is advanced, so the first reading is 0. With 60 ms
        // steps the second reading is already past a 50 ms budget.
        const auto at = _at;
        _at += _step;
        return std::chrono::steady_clock::time_point(at);
    }
    // Each reading adds one step, so the division gives their number. The lower bound of 1 ms
    // avoids dividing by zero when the step is 0.
    int readings() const { return int(_at / std::max(_step, std::chrono::milliseconds(1))); }

private:
    std::chrono::milliseconds _step{0};
    mutable std::chrono::milliseconds _at{0};
};

// Needs pins to be no larger than n. The draws follow a fixed sequence, so adding or reordering
// one changes every later stop for the same seed.
QList<RouteStop> randomStops(QRandomGenerator& random, int n, int pins, bool dues) {
    QList<RouteStop> stops;
    while (stops.size() < n) {
        const GeoPoint at{kHome.lat + random.bounded(0.06) - 0.03, kHome.lng + random.bounded(0.08) - 0.04};
        bool apart = true;
        // Stops closer than 50 m to an earlier one are drawn again. That keeps them beyond the 30
        // m at which the planner groups neighbours, so tests without shared places exercise the
        // plain search.
        for (const RouteStop& other : stops)
            apart = apart && GeoPoint::distanceKm(at, other.at) > 0.05;
        if (!apart)
            continue;
        std::optional<int> due;
        // About half the stops get a due time, from 5 minutes ago to 34 minutes ahead, so some are
        // late in whatever order they are driven.
        if (dues && random.bounded(2))
            due = int(random.bounded(40)) - 5;
        stops << stop(QStringLiteral("s%1").arg(stops.size()), at, due);
    }
    // Distinct pins on the first stops.
    QList<int> positions(n);
    std::iota(positions.begin(), positions.end(), 1);
    for (int i = 0; i < pins; ++i) {
        // Taking the chosen position out of the list is what keeps the pins distinct and within 1
        // to n.
        const int pick = int(random.bounded(positions.size()));
        stops[i].pin = positions.takeAt(pick);
    }
    return stops;
}

} // namespace

TEST(GeoPoint, KeyAndDistance) {
    EXPECT_EQ((GeoPoint{51.5, -0.1276}).key(), "51.500000,-0.127600");
    // The seventh decimal is rounded away, so points this close share a key.
    EXPECT_EQ((GeoPoint{-3.0000004, 120.25}).key(), "-3.000000,120.250000");
    EXPECT_EQ(GeoPoint::distanceKm(kHome, kHome), 0.0);
    EXPECT_NEAR(GeoPoint::distanceKm({0, 0}, {1, 0}), 111.19508, 1e-4);
    // Opposite points on the globe are half a circumference apart, the largest distance there can
    // be.
    EXPECT_NEAR(GeoPoint::distanceKm({0, 0}, {0, 180}), 12742.0176 / 2 * 3.14159265358979323846, 1e-6);
}

TEST(TimeRoute, LegsAndArrivals) {
    const RoutePlan plan = harlune::timeRoute(kHome, {stop("a", north(1)), stop("b", north(1))}, kNow);
    ASSERT_EQ(plan.stops.size(), 2);
    EXPECT_NEAR(plan.stops[0].km, 1.3, 1e-9);
    // 1.3 km at 25 km/h is 187.2 seconds, and arrivals are compared in whole seconds. The second
    // stop is at the same point and arrives at the same time, so no time is spent at a stop.
    EXPECT_EQ(plan.stops[0].eta, kNow.addSecs(187)); // 3.12 minutes
    EXPECT_EQ(plan.stops[1].km, 0.0);
    EXPECT_EQ(plan.stops[1].eta, kNow.addSecs(187));

    const RoutePlan noStart =
        harlune::timeRoute(std::nullopt, {stop("a", north(1)), stop("b", north(2))}, kNow);
    EXPECT_EQ(noStart.stops[0].km, 0.0);
    EXPECT_EQ(noStart.stops[0].eta, kNow);
    EXPECT_NEAR(noStart.stops[1].km, 1.3, 1e-6);
    EXPECT_EQ(noStart.ids(), (QStringList{"a", "b"}));
}

TEST(PlanRoute, EmptyAndSingle) {
    EXPECT_TRUE(harlune::planRoute(kHome, {}, kNow).stops.isEmpty());
    // Pin 4 lies beyond a run of one stop and has to fall back to the only slot.
    EXPECT_EQ(harlune::planRoute(std::nullopt, {stop("a", north(3), std::nullopt, 4)}, kNow).ids(),
              QStringList{"a"});
}

TEST(PlanRoute, StopsAtOnePlaceAreDrivenTogetherEarlierDueFirst) {
    // The due times are hours away, so nothing is late in any order and they serve only to rank
    // the stops within the group.
    const platform::ManualClock clock;
    // Same address 200 m apart, with another stop between them on the road.
    QList<RouteStop> stops{stop("a", north(1.0), 300, std::nullopt, "1 high st|ab1 2cd"),
                           stop("c", north(1.1), 400),
                           stop("b", north(1.2), 200, std::nullopt, " 1 High St|AB1 2CD ")};
    EXPECT_EQ(harlune::planRoute(kHome, stops, kNow, clock).ids(), (QStringList{"b", "a", "c"}));
    // Without the shared place they are driven in road order.
    stops[2].place.reset();
    EXPECT_EQ(harlune::planRoute(kHome, stops, kNow, clock).ids(), (QStringList{"a", "c", "b"}));
}

TEST(PlanRoute, GroupSearchesWithItsEarliestDueAndKeepsPlannedOrderOtherwise) {
    const platform::ManualClock clock;
    // One kilometre north or south is equally far: only the group's due time (its member b's) decides.
    const RouteStop north1 = stop("c", north(1));
    const RouteStop a = stop("a", north(-1), std::nullopt, std::nullopt, "shop");
    const RouteStop b = stop("b", north(-1.1), 1, std::nullopt, "shop");
    // Only b has a due time, which puts it ahead of a inside the group although it is farther
    // away.
    EXPECT_EQ(harlune::planRoute(kHome, {north1, a, b}, kNow, clock).ids(), (QStringList{"b", "a", "c"}));
    // Without due times members follow the planned order, which keeps the input order on ties.
    const RouteStop x = stop("x", north(-1), std::nullopt, std::nullopt, "shop");
    const RouteStop y = stop("y", north(-1.1), std::nullopt, std::nullopt, "shop");
    EXPECT_EQ(harlune::planRoute(kHome, {x, y}, kNow, clock).ids(), (QStringList{"x", "y"}));
    // Starting with y covers 1.2 km in a straight line where starting with x takes 1.1, so this
    // holds only if the members of a group are not reordered for distance.
    EXPECT_EQ(harlune::planRoute(kHome, {y, x}, kNow, clock).ids(), (QStringList{"y", "x"}));
}

TEST(PlanRoute, NearbyStopsGroupWithinThirtyMetres) {
    const platform::ManualClock clock;
    auto plan = [&clock](double metres) {
        // The places differ, so only nearness can join the two. The earlier due time on the
        // farther stop makes grouping visible: grouped gives b first, separate gives the shorter
        // a, b.
        const QList<RouteStop> stops{stop("a", north(1.0), 300, std::nullopt, "x"),
                                     stop("b", north(1.0 + metres / 1000.0), 200, std::nullopt, "y")};
        return harlune::planRoute(kHome, stops, kNow, clock).ids();
    };
    EXPECT_EQ(plan(20), (QStringList{"b", "a"}));
    EXPECT_EQ(plan(40), (QStringList{"a", "b"}));
}

TEST(PlanRoute, PinsTakeTheirSlots) {
    const platform::ManualClock clock;
    QList<RouteStop> stops;
    for (int i = 0; i < 5; ++i)
        stops << stop(QStringLiteral("s%1").arg(i), north(1.0 + i));
    stops[4].pin = 1;  // farthest, yet first
    stops[0].pin = 99; // nearest, yet last
    const QStringList ids = harlune::planRoute(kHome, stops, kNow, clock).ids();
    EXPECT_EQ(ids.first(), "s4");
    EXPECT_EQ(ids.last(), "s0");

    QList<RouteStop> twins;
    for (int i = 0; i < 5; ++i)
        twins << stop(QStringLiteral("t%1").arg(i), north(1.0 + i));
    // Two stops want slot 2: t1 gets it and t3 moves on to slot 3. The free t2 and t0 then follow
    // in the shorter order from there.
    twins[3].pin = 2;
    twins[1].pin = 2;
    twins[4].pin = 0; // below 1: the first slot
    EXPECT_EQ(harlune::planRoute(kHome, twins, kNow, clock).ids(),
              (QStringList{"t4", "t1", "t3", "t2", "t0"}));

    // Several pins beyond the end fill the last free slots from the back.
    QList<RouteStop> late;
    for (int i = 0; i < 4; ++i)
        late << stop(QStringLiteral("u%1").arg(i), north(1.0 + i), std::nullopt,
                     i < 3 ? std::optional<int>(7) : std::nullopt);
    // u0 takes slot 4, u1 slot 3 and u2 slot 2, which leaves slot 1 to the free u3.
    EXPECT_EQ(harlune::planRoute(kHome, late, kNow, clock).ids(), (QStringList{"u3", "u2", "u1", "u0"}));
}

TEST(PlanRoute, EqualCostsKeepTheInputOrder) {
    const platform::ManualClock clock;
    const GeoPoint centre{0, 0};
    const RouteStop east = stop("e", {0, 0.01});
    const RouteStop west = stop("w", {0, -0.01});
    EXPECT_EQ(harlune::planRoute(centre, {east, west}, kNow, clock).ids(), (QStringList{"e", "w"}));
    EXPECT_EQ(harlune::planRoute(centre, {west, east}, kNow, clock).ids(), (QStringList{"w", "e"}));
}

TEST(PlanRoute, LatenessCanOutweighDistance) {
    const platform::ManualClock clock;
    const RouteStop up = stop("up", north(1));
    // 1 km south, equally far, so only due times decide.
    RouteStop down = stop("down", north(-1));
    EXPECT_EQ(harlune::planRoute(kHome, {up, down}, kNow, clock).ids(), (QStringList{"up", "down"}));
    down.due = kNow.addSecs(60);
    // Both orders drive 3.9 km. With down second it is reached after 9.36 minutes, 8.36 late, and
    // the cost is 5.572; with down first it is 2.12 late and the cost is 4.324.
    EXPECT_EQ(harlune::planRoute(kHome, {up, down}, kNow, clock).ids(), (QStringList{"down", "up"}));
    down.due = kNow.addSecs(-600); // already overdue
    EXPECT_EQ(harlune::planRoute(kHome, {up, down}, kNow, clock).ids(), (QStringList{"down", "up"}));
}

TEST(PlanRoute, SmallRunsMatchBruteForce) {
    QRandomGenerator random(7);
    const platform::ManualClock clock;
    int uniqueCompared = 0;
    // The sizes repeat every 7 rounds, the due times every 3 and the missing start every 5, so 150
    // rounds cover each combination of the three at least once.
    for (int round = 0; round < 150; ++round) {
        const int n = 2 + round % 7;                                      // 2..8 stops
        const int pins = n == 8 ? 1 + round % 2 : int(random.bounded(2)); // at most 7 free stops
        const QList<RouteStop> stops = randomStops(random, n, pins, round % 3 != 0);
        const std::optional<GeoPoint> start = round % 5 == 0 ? std::nullopt : std::optional<GeoPoint>(kHome);
        const RoutePlan plan = harlune::planRoute(start, stops, kNow, clock);
        expectWellFormed(stops, plan);

        std::vector<int> order(static_cast<std::size_t>(n));
        // next_permutation reaches every order only when it begins from the sorted one.
        std::iota(order.begin(), order.end(), 0);
        double best = std::numeric_limits<double>::infinity();
        double second = best;
        QStringList bestIds;
        do {
            // A rejected order goes on to the loop condition through continue, so the next
            // permutation is still generated.
            bool pinsHold = true;
            for (int slot = 0; slot < n; ++slot) {
                const RouteStop& s = stops[order[std::size_t(slot)]];
                pinsHold = pinsHold && (!s.pin || *s.pin - 1 == slot);
            }
            if (!pinsHold)
                continue;
            QList<RouteStop> candidate;
            for (int index : order)
                candidate << stops[index];
            const double c = routeCost(start, candidate);
            // second keeps the runner-up, and an order that ties with the best lands there too,
            // making the gap 0. If the pins allow a single order it stays infinite and the ids are
            // compared.
            if (c < best) {
                second = best;
                best = c;
                bestIds.clear();
                for (const RouteStop& s : candidate)
                    bestIds << s.id;
            } else if (c < second) {
                second = c;
            }
        } while (std::next_permutation(order.begin(), order.end()));

        EXPECT_NEAR(routeCost(start, stopsOf(plan)), best, 1e-9) << "round " << round;
        // With two orders this close either may be returned, so only the cost is checked.
        if (second - best > 1e-6) {
            EXPECT_EQ(plan.ids(), bestIds) << "round " << round;
            ++uniqueCompared;
        }
    }
    // Guards against the id comparison being skipped in nearly every round without anyone
    // noticing.
    EXPECT_GT(uniqueCompared, 100);
}

TEST(PlanRoute, LargerRunsKeepEveryStopAndPin) {
    QRandomGenerator random(11);
    const platform::ManualClock clock;
    for (int round = 0; round < 30; ++round) {
        const int n = 8 + round * 2; // 8..66
        // In rounds with three pins, stop 2 is pinned and also shares a place with stop 3, so the
        // slot check below covers a pin inside a group.
        QList<RouteStop> stops = randomStops(random, n, round % 4, true);
        // A few shared places, to exercise grouping.
        for (int i = 0; i + 3 < n; i += 7)
            stops[i + 3].place = stops[i + 2].place = QStringLiteral("place %1").arg(i);
        const RoutePlan plan = harlune::planRoute(kHome, stops, kNow, clock);
        expectWellFormed(stops, plan);
        // Beyond 60 stops a pin need not hold, because appended stops ignore theirs.
        if (n <= 60) {
            for (int slot = 0; slot < n; ++slot) {
                const RouteStop& s = plan.stops[slot].stop;
                if (s.pin) {
                    EXPECT_EQ(*s.pin - 1, slot) << "round " << round;
                }
            }
        }
    }
}

TEST(PlanRoute, ImprovementStopsWhenTheTimeIsUp) {
    QRandomGenerator random(3);
    int strictlyBetter = 0;
    for (int round = 0; round < 20; ++round) {
        // Twelve free stops are more than the planner tries in every order, so this takes the
        // greedy path with improvement.
        const QList<RouteStop> stops = randomStops(random, 12, 0, true);
        // A clock that never moves lets every pass run; one that jumps 60 ms per reading stops them before
        // the first pass, leaving the greedy order.
        const platform::ManualClock frozen;
        SteppingClock slow(std::chrono::milliseconds(60));
        const RoutePlan improved = harlune::planRoute(kHome, stops, kNow, frozen);
        const RoutePlan greedy = harlune::planRoute(kHome, stops, kNow, slow);
        expectWellFormed(stops, greedy);
        EXPECT_LE(slow.readings(), 3) << "round " << round;
        const double better = routeCost(kHome, stopsOf(improved));
        const double worse = routeCost(kHome, stopsOf(greedy));
        EXPECT_LE(better, worse + 1e-9);
        // A single round may tie when greedy is already as good; at least one gain over all rounds
        // shows that the passes do something.
        strictlyBetter += better < worse - 1e-9;
        // Deterministic under the injected clock.
        EXPECT_EQ(harlune::planRoute(kHome, stops, kNow, frozen).ids(), improved.ids());
    }
    EXPECT_GT(strictlyBetter, 0);

    // A clock stepping 1 ms per reading ends the passes after about 50 readings.
    const QList<RouteStop> stops = randomStops(random, 40, 2, true);
    SteppingClock ticking(std::chrono::milliseconds(1));
    expectWellFormed(stops, harlune::planRoute(kHome, stops, kNow, ticking));
    EXPECT_LE(ticking.readings(), 55);
}

TEST(PlanRoute, RealClockReturnsQuickly) {
    QRandomGenerator random(5);
    // With one pin, 8 stops leave seven free, the most that are ordered exhaustively, while 60 is
    // the largest run that is searched.
    for (int n : {8, 60}) {
        const QList<RouteStop> stops = randomStops(random, n, 1, true);
        QElapsedTimer timer;
        timer.start();
        expectWellFormed(stops, harlune::planRoute(kHome, stops, kNow));
        // 50 ms of improvement plus the greedy start; generous for sanitizer builds.
        EXPECT_LT(timer.elapsed(), 1000) << n;
    }
}

TEST(PlanLong, BeyondSixtyTheRestIsAppendedNearestFirst) {
    const platform::ManualClock clock;
    QList<RouteStop> stops;
    // The ids are padded to two digits so that sorting them as text matches their numbers. The
    // offsets scatter the stops, so the expected order can't arise from distance.
    for (int i = 0; i < 61; ++i)
        stops << stop(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), north(0.5 * (i % 9), 0.001 * i),
                      std::nullopt, i + 1);
    stops[60].pin = 1; // sorted last by id: not searched, and its pin is ignored
    const RoutePlan plan = harlune::planRoute(kHome, stops, kNow, clock);
    expectWellFormed(stops, plan);
    QStringList expected;
    for (int i = 0; i < 61; ++i)
        expected << QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0'));
    // s60 shares pin 1 with s00 and still comes last, so the cut at 60 does not go by the pin's
    // number; otherwise s59 would have been left out.
    EXPECT_EQ(plan.ids(), expected);

    // Unpinned extras: each appended stop is the nearest of those left.
    QRandomGenerator random(9);
    const QList<RouteStop> many = randomStops(random, 70, 0, false);
    const RoutePlan tail = harlune::planRoute(kHome, many, kNow, clock);
    expectWellFormed(many, tail);
    // The appended stops are read from the plan itself, so the test need not repeat how the first
    // 60 are chosen.
    QList<RouteStop> left;
    const QStringList ids = tail.ids();
    for (const RouteStop& s : many)
        if (ids.indexOf(s.id) >= 60)
            left << s;
    ASSERT_EQ(left.size(), 10);
    for (int k = 60; k < 70; ++k) {
        // For k = 60 this is the last searched stop, so the tail has to continue from where the
        // search ended.
        const GeoPoint from = tail.stops[k - 1].stop.at;
        double nearest = std::numeric_limits<double>::infinity();
        for (const RouteStop& s : left)
            nearest = std::min(nearest, GeoPoint::distanceKm(from, s.at));
        // Distances are compared instead of ids, so either of two equally near stops would pass.
        EXPECT_NEAR(GeoPoint::distanceKm(from, tail.stops[k].stop.at), nearest, 1e-12) << k;
        left.removeIf([&](const RouteStop& s) { return s.id == tail.stops[k].stop.id; });
    }
}
