#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_groups.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The list is built on first use, so the first call is what a starting program pays: all 21 templates
// built and each plan read as an app spec. Measured once, before anything else warmed the shared pieces.
void firstUseOfTheTemplateList(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t tables = 0;
        for (const harlune::AppTemplate& made : harlune::appTemplates())
            tables += harlune::AppSpec::fromJson(made.plan).tables.size();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(firstUseOfTheTemplateList)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Building every template afresh and reading each plan as a spec, over and over.
void buildAndReadAllTemplates(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t tables = 0;
        for (const harlune::AppTemplate& made : harlune::templates::allTemplates())
            tables += harlune::AppSpec::fromJson(made.plan).tables.size();
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(buildAndReadAllTemplates)->Unit(benchmark::kMillisecond);

} // namespace
