#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/core/change_notes.h"
#include "harlune_model/apps/core/keep_core.h"
#include "harlune_model/bench/spec_at_caps.h"

#include <benchmark/benchmark.h>

#include <set>

namespace {

using harlune::AppSpec;

// The app layout at every cap, with a core that holds all of it: every table and field, every page and each
// page's list and form blocks. Its template is gone, so only the live layout can put parts back.
AppSpec liveAtCaps() {
    AppSpec live = AppSpec::fromJson(harlune_bench::specAtCaps());
    harlune::CoreSpec core;
    core.templateId = "bench_gone";
    std::set<std::string> tables;
    for (const harlune::TableSpec& table : live.tables) {
        std::vector<std::string> fields;
        for (const harlune::FieldSpec& field : table.fields)
            fields.push_back(field.id);
        core.tables.emplace_back(table.id, fields);
        tables.insert(table.id);
    }
    for (const harlune::PageSpec& page : live.pages) {
        core.pages.push_back(page.id);
        std::vector<Json> blocks;
        for (const harlune::Block& block : page.blocks)
            if ((block.type() == "list" || block.type() == "form") &&
                tables.count(block.table().value_or("")))
                blocks.push_back(block.map);
        if (!blocks.empty())
            core.blocks.emplace_back(page.id, blocks);
    }
    live.core = core;
    return live;
}

// A change that touches the core everywhere: two tables and a page dropped, in every other table a field
// dropped, one retyped, one relabelled and one made optional, and the first core block of each page gone.
AppSpec incomingChanged(const AppSpec& live) {
    AppSpec incoming = live;
    incoming.tables.erase(incoming.tables.begin() + 3);
    incoming.tables.erase(incoming.tables.begin() + 7);
    for (harlune::TableSpec& table : incoming.tables) {
        table.fields.erase(table.fields.begin() + 4);
        table.fields[1].type = "text";
        table.fields[2].label = "Renamed by the owner";
        table.fields[3].required = false;
        table.fields[5].options.pop_back();
    }
    incoming.pages.erase(incoming.pages.begin() + 2);
    for (harlune::PageSpec& page : incoming.pages)
        page.blocks.erase(page.blocks.begin());
    return incoming;
}

std::size_t keepAndDescribe(const AppSpec& live, const AppSpec& incoming) {
    const harlune::KeptCore kept = harlune::keepCore(live, incoming);
    return kept.notes.size() + harlune::describeChanges(live, kept.spec).size();
}

void keepCoreAndDescribeAChange(benchmark::State& state) {
    const AppSpec live = liveAtCaps();
    const AppSpec incoming = incomingChanged(live);
    std::size_t notes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(notes = keepAndDescribe(live, incoming));
    state.counters["notes"] = double(notes);
}
BENCHMARK(keepCoreAndDescribeAChange)->Unit(benchmark::kMillisecond);

void keepCoreAndDescribeNoChange(benchmark::State& state) {
    const AppSpec live = liveAtCaps();
    std::size_t notes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(notes = keepAndDescribe(live, live));
    state.counters["notes"] = double(notes);
}
BENCHMARK(keepCoreAndDescribeNoChange)->Unit(benchmark::kMillisecond);

// describeChanges alone, on the same change with the core already put back.
void describeAChange(benchmark::State& state) {
    const AppSpec live = liveAtCaps();
    const AppSpec after = harlune::keepCore(live, incomingChanged(live)).spec;
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::describeChanges(live, after));
}
BENCHMARK(describeAChange)->Unit(benchmark::kMillisecond);

} // namespace
