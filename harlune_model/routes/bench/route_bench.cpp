/*
 * Times planRoute on random sets of 7 to 200 stops, built once before the timed loop so that only
 * planning is measured.
 */
#include "harlune_model/routes/route_planner.h"

#include <QRandomGenerator>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

QList<harlune::RouteStop> randomStops(int n) {
    // Seeding with the stop count gives the same stops on each run, so timings stay comparable.
    QRandomGenerator random(n);
    const QDateTime now(QDate(2025, 3, 14), QTime(17, 0), QTimeZone::utc());
    QList<harlune::RouteStop> stops;
    for (int i = 0; i < n; ++i) {
        harlune::RouteStop stop;
        stop.id = QStringLiteral("s%1").arg(i);
        stop.at = {51.5 + random.bounded(0.06) - 0.03, -0.1 + random.bounded(0.08) - 0.04};
        // Odd stops fall due 0 to 39 whole minutes after now; even ones have no due time.
        if (i % 2)
            stop.due = now.addSecs(60 * qint64(random.bounded(40)));
        stops << stop;
    }
    return stops;
}

} // namespace

// Up to 7 stops every order is tried; from 8 the greedy order is improved for at most 50 ms.
static void PlanRoute(benchmark::State& state) {
    const QList<harlune::RouteStop> stops = randomStops(int(state.range(0)));
    const QDateTime now(QDate(2025, 3, 14), QTime(17, 0), QTimeZone::utc());
    const harlune::GeoPoint start{51.5, -0.1};
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::planRoute(start, stops, now));
}
BENCHMARK(PlanRoute)->Arg(7)->Arg(8)->Arg(20)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
