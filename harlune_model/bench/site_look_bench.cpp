#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/look/design_check.h"
#include "harlune_model/apps/look/site_look.h"

#include <benchmark/benchmark.h>

namespace {

// Resolving a look and writing its CSS, as every page does: a current preset in a swapped mode with an
// owner's colour that must be fitted (the slowest path), and a preset in its own colours.
void lookAndCss(benchmark::State& state) {
    const bool fitted = state.range(0) != 0;
    for (auto _ : state) {
        const harlune::SiteLook look =
            fitted ? harlune::SiteLook::of("bistro", "#FFD400", "mode=dark;corners=round")
                   : harlune::SiteLook::of("bistro", "");
        benchmark::DoNotOptimize(harlune::lookCss(look));
        benchmark::DoNotOptimize(look.classes());
    }
}
BENCHMARK(lookAndCss)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The largest spec a store accepts (12 tables of 25 fields, 10 pages of 12 blocks), here with `pages`
// pages of untitled galleries for a business without a name, so every block is looked at and warned about.
harlune::AppSpec largeSpec(int pages) {
    Json tables = Json::array();
    for (int t = 0; t < 12; ++t) {
        Json fields = Json::array();
        for (int f = 0; f < 25; ++f)
            fields.push_back(Json{{"id", "field_" + std::to_string(f)}, {"type", "text"}});
        tables.push_back(Json{{"id", "table_" + std::to_string(t)}, {"title", "Table"}, {"fields", fields}});
    }
    Json pageList = Json::array();
    for (int p = 0; p < pages; ++p) {
        Json blocks = Json::array();
        for (int b = 0; b < 12; ++b)
            blocks.push_back(
                Json{{"type", "gallery"}, {"images", Json::array({"unsplash:photo-" + std::to_string(b)})}});
        pageList.push_back(Json{{"id", "page_" + std::to_string(p)}, {"title", "Page"}, {"blocks", blocks}});
    }
    harlune::AppSpec spec = harlune::AppSpec::fromJson(Json{{"tables", tables}, {"pages", pageList}});
    spec.site = {
        {"style", "sunset"}, {"design", "mode=dark; corners=round; x=y"}, {"logo", "/files/logo.png"}};
    spec.theme = "#FFD400";
    return spec;
}

void designCheck(benchmark::State& state) {
    const harlune::AppSpec spec = largeSpec(int(state.range(0)));
    const harlune::AppSpec previous = harlune::AppSpec::fromJson(Json::object());
    std::size_t blocks = 0;
    for (const harlune::PageSpec& page : spec.pages)
        blocks += page.blocks.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::DesignCheck::of(spec, previous));
    state.SetComplexityN(static_cast<int64_t>(blocks));
    state.counters["blocks"] = double(blocks);
}
BENCHMARK(designCheck)->DenseRange(1, 10, 3)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
