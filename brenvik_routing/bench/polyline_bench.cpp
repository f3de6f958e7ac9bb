// How long decoding a route line takes, for lines of 1,000 to 100,000 points. A 10,000-point line must
// decode in well under a millisecond, and the time must grow in step with the length.

#include "brenvik_routing/src/polyline6.h"

#include <benchmark/benchmark.h>

namespace {

// A line that wanders: a start point, then steps of a few metres to a few hundred metres taken in
// turn, each step a pair of numbers of one to four characters.
QString polylineOfPoints(int points) {
    static const char* const steps[] = {"_ulLnnqC", "?_ibE", "_ibE?", "nnqC_ulL", "A@", "sEtE", "~bBwjA"};
    QString text = QStringLiteral("_vi|eB~j|`A");
    for (int i = 1; i < points; ++i)
        text += QLatin1String(steps[i % std::size(steps)]);
    return text;
}

void decodeRouteLine(benchmark::State& state) {
    const QString text = polylineOfPoints(int(state.range(0)));
    for (auto _ : state) {
        std::vector<brenvik::LatLng> points = brenvik::decodePolyline6(text);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(decodeRouteLine)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
