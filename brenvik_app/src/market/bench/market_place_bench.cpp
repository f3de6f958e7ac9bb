// A place with 2,000 dishes: reading it from the JSON text of the answer, and gating it for a customer with
// an allergy and a diet (the gate writes the place again without the unsafe dishes and reads it back).
// The goal is under 20 ms for both together.

#include "brenvik_app/src/market/dish_gate.h"
#include "brenvik_app/src/market/market_place.h"
#include "brenvik_app/src/market/tests/market_big_place.h"

#include <benchmark/benchmark.h>

namespace brenvik::market {
namespace {

constexpr int kBenchDishes = 2000;

// The JSON text alone, to tell the parser's share from the reader's.
void parseBigPlace(benchmark::State& state) {
    const std::string text = market_testing::bigPlaceJson(kBenchDishes).dump();
    for (auto _ : state) {
        const Json json = Json::parse(text);
        benchmark::DoNotOptimize(json.size());
    }
}
BENCHMARK(parseBigPlace)->Unit(benchmark::kMillisecond);

void readBigPlace(benchmark::State& state) {
    const std::string text = market_testing::bigPlaceJson(kBenchDishes).dump();
    for (auto _ : state) {
        const Place place = Place::fromJson(Json::parse(text));
        benchmark::DoNotOptimize(place.items.size());
    }
}
BENCHMARK(readBigPlace)->Unit(benchmark::kMillisecond);

void gateBigPlace(benchmark::State& state) {
    const PlacePtr place =
        std::make_shared<const Place>(Place::fromJson(market_testing::bigPlaceJson(kBenchDishes)));
    DishGate gate;
    gate.setAllergies({"peanuts"});
    gate.setFit(DietFit::make({}, {"vegetarian"}), true);
    for (auto _ : state) {
        const PlacePtr gated = gatedPlace(gate, place);
        benchmark::DoNotOptimize(gated->items.size());
    }
}
BENCHMARK(gateBigPlace)->Unit(benchmark::kMillisecond);

void readAndGateBigPlace(benchmark::State& state) {
    const std::string text = market_testing::bigPlaceJson(kBenchDishes).dump();
    DishGate gate;
    gate.setAllergies({"peanuts"});
    gate.setFit(DietFit::make({}, {"vegetarian"}), true);
    for (auto _ : state) {
        const PlacePtr place = std::make_shared<const Place>(Place::fromJson(Json::parse(text)));
        const PlacePtr gated = gatedPlace(gate, place);
        benchmark::DoNotOptimize(gated->items.size());
    }
}
BENCHMARK(readAndGateBigPlace)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brenvik::market

BENCHMARK_MAIN();
