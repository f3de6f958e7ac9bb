/*
 * Times reading app layouts and menu answers from JSON, at the caps and far beyond them. Each
 * benchmark builds its input before the timed loop, so only the reading, and the writing back
 * where there is any, is measured. Where the input is text, parsing is inside the loop too; that
 * text comes from dump, so it is well-formed JSON.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/bench/spec_at_caps.h"

#include <benchmark/benchmark.h>

namespace {

using harlune_bench::specAtCaps;

void readCleanWrite(benchmark::State& state) {
    const Json spec = specAtCaps();
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::AppSpec::fromJson(spec).toJson());
}
BENCHMARK(readCleanWrite)->Unit(benchmark::kMillisecond);

// Adds parsing and dumping to what readCleanWrite times, so the gap between the two is the cost of
// the JSON text.
void readCleanWriteText(benchmark::State& state) {
    const std::string text = specAtCaps().dump();
    const QByteArray bytes = QByteArray::fromStdString(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            platform::dumpJson(harlune::AppSpec::fromJson(*platform::parseJson(bytes)).toJson()));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(readCleanWriteText)->Unit(benchmark::kMillisecond);

// A model's answer for a menu of about `characters` characters.
std::string menuAnswer(std::size_t characters) {
    Json categories = Json::array();
    std::size_t written = 0;
    for (int c = 0; written < characters; ++c) {
        Json dishes = Json::array();
        for (int d = 0; d < 12 && written < characters; ++d) {
            Json dish{{"name", "Dish " + std::to_string(c) + "-" + std::to_string(d)},
                      {"description", "Tomato, mozzarella and basil on a thin base"},
                      {"prices", Json::array({Json{{"label", "Regular"}, {"price", "8.50"}},
                                              Json{{"label", "Large"}, {"price", "£11,50"}}})},
                      {"marks", "(V), GF"},
                      {"allergens", Json::array({"milk", "gluten"})}};
            // Counts the dishes' own text only, so the answer comes out somewhat longer than
            // asked: headings and commas are extra, and the last dish may run over. The inner loop
            // checks it too, so the last section can hold fewer than 12 dishes.
            written += dish.dump().size();
            dishes.push_back(std::move(dish));
        }
        categories.push_back(Json{{"name", "## SECTION " + std::to_string(c)}, {"dishes", dishes}});
    }
    return Json{{"categories", categories}}.dump();
}

void menuToDishes(benchmark::State& state) {
    const QByteArray answer = QByteArray::fromStdString(menuAnswer(std::size_t(state.range(0))));
    std::size_t dishes = 0;
    for (auto _ : state) {
        const std::vector<harlune::MenuDish> read =
            harlune::MenuReader::dishesOf(*platform::parseJson(answer), {});
        dishes = read.size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["dishes"] = double(dishes);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * answer.size());
}
BENCHMARK(menuToDishes)->Arg(40000)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// Answers of 1 MB and 10 MB (far past every cap): reading stays linear in the input.
void hugeSpecAnswer(benchmark::State& state) {
    // Copied out of a temporary spec that is gone after this statement.
    const Json one = specAtCaps()["tables"][0];
    Json tables = Json::array();
    // The extra 1 is the comma between copies. The copies share the id table_0, so the input is
    // one table repeated until it reaches the wanted size.
    for (std::size_t size = 0; size < std::size_t(state.range(0)); size += one.dump().size() + 1)
        tables.push_back(one);
    const std::string text = Json{{"tables", tables}}.dump();
    const QByteArray bytes = QByteArray::fromStdString(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::AppSpec::fromJson(*platform::parseJson(bytes)).toJson());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(hugeSpecAnswer)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

} // namespace
