/*
 * Measures how the time of preferEnglishLabels() grows with the number of layers in a style.
 * styleOf() builds the input once per run, and each pass rewrites a fresh copy of it. Two sizes
 * are run, and the library fits their times to a linear cost.
 */
#include "brenvik_app/src/maps/english_style.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A style shaped like the public ones: for every five layers a fill, a line with a layout, a label
// template, a label expression and a road shield that keeps its reference.
Json styleOf(int layers) {
    Json list = Json::array();
    for (int i = 0; i < layers; ++i) {
        const std::string id = "layer-" + std::to_string(i);
        switch (i % 5) {
        case 0:
            list.push_back({{"id", id}, {"type", "fill"}, {"paint", {{"fill-color", "#aad3df"}}}});
            break;
        case 1:
            list.push_back(
                {{"id", id}, {"type", "line"}, {"layout", {{"line-cap", "round"}, {"line-join", "round"}}}});
            break;
        // This layer and the next kind are the two in five that get rewritten: 200 of 500 layers.
        case 2:
            list.push_back(
                {{"id", id},
                 {"type", "symbol"},
                 {"layout", {{"text-field", "{name:latin}\n{name:nonlatin}"}, {"text-size", 12}}}});
            break;
        case 3:
            list.push_back({{"id", id},
                            {"type", "symbol"},
                            {"layout",
                             {{"text-field", Json::array({"case", Json::array({"has", "ele"}),
                                                          Json::array({"concat", Json::array({"get", "name"}),
                                                                       " ", Json::array({"get", "ele"})}),
                                                          Json::array({"get", "name"})})},
                              {"icon-image", "peak"}}}});
            break;
        // The text holds no "name", so it takes the quick way out before the pattern is tried.
        default:
            list.push_back({{"id", id},
                            {"type", "symbol"},
                            {"layout", {{"text-field", "{ref}"}, {"icon-image", "shield"}}}});
            break;
        }
    }
    return Json{{"version", 8}, {"name", "Bench"}, {"layers", std::move(list)}};
}

void BM_preferEnglishLabels(benchmark::State& state) {
    const Json style = styleOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The rewrite works in place, so a reused document would be measured in its already
        // rewritten form. The copy is made while the clock is stopped.
        Json document = style;
        state.ResumeTiming();
        brenvik::preferEnglishLabels(document);
        benchmark::DoNotOptimize(document);
    }
    // The fit below needs the layer count as its N.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_preferEnglishLabels)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
