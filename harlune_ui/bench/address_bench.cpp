// Turning an Overpass answer into the houses and streets of a postcode: the whole answer of the largest
// query (80 buildings and businesses, and the named ways around) must stay well under a millisecond.
#include "harlune_ui/ui/address_picker/address_finder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using harlune::ui::AddressFinder;
using harlune::ui::PostcodeCentre;

const PostcodeCentre centre{QStringLiteral("York"), 53.959, -1.081, QStringLiteral("YO1 7HH")};

// `houses` addressed buildings and businesses, then `ways` named ways of 12 points each (a few names shared).
Json answer(int houses, int ways) {
    Json elements = Json::array();
    for (int i = 0; i < houses; ++i) {
        Json tags = {{"addr:postcode", "YO1 7HH"},
                     {"addr:housenumber", std::to_string(i % 40 + 1) + (i % 7 == 0 ? "A" : "")},
                     {"addr:street", "Street " + std::to_string(i % 9)},
                     {"addr:city", "York"}};
        if (i % 5 == 0)
            tags["name"] = "Shop " + std::to_string(i);
        Json element = {{"type", i % 2 ? "way" : "node"}, {"id", 1000 + i}, {"tags", tags}};
        const double lat = 53.959 + 0.00001 * (i % 17);
        const double lon = -1.081 + 0.00001 * (i % 13);
        if (i % 2)
            element["center"] = {{"lat", lat}, {"lon", lon}};
        else
            element["lat"] = lat, element["lon"] = lon;
        elements.push_back(element);
    }
    for (int w = 0; w < ways; ++w) {
        Json geometry = Json::array();
        for (int p = 0; p < 12; ++p)
            geometry.push_back(
                {{"lat", 53.955 + 0.0007 * p + 0.00003 * w}, {"lon", -1.089 + 0.0013 * std::sin(p + w)}});
        elements.push_back(
            {{"type", "way"},
             {"id", 5000 + w},
             {"tags", {{"highway", "residential"}, {"name", "Road " + std::to_string(w % 60)}}},
             {"geometry", geometry}});
    }
    return elements;
}

void housesAndStreets(benchmark::State& state) {
    const int houses = int(state.range(0));
    const int ways = int(state.range(1));
    const Json elements = answer(houses, ways);
    for (auto _ : state) {
        auto found = AddressFinder::housesFrom(elements, centre);
        auto streets = AddressFinder::streetsFrom(elements, centre.lat, centre.lng);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(streets);
    }
    state.SetComplexityN(houses + ways);
}

} // namespace

BENCHMARK(housesAndStreets)
    ->Args({20, 50})
    ->Args({40, 100})
    ->Args({80, 200})
    ->Args({160, 400})
    ->Args({320, 800})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
