#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/menu_reader.h"

#include <benchmark/benchmark.h>

namespace {

// A spec at every cap: 12 tables of 25 fields with 30 options, 10 pages of 12 blocks.
Json specAtCaps() {
    Json tables = Json::array();
    for (int t = 0; t < 12; ++t) {
        Json fields = Json::array();
        for (int f = 0; f < 25; ++f) {
            Json options = Json::array();
            for (int o = 0; o < 30; ++o)
                options.push_back("Option " + std::to_string(o) + (o % 3 == 0 ? " \u0645\u0646\u0648" : ""));
            fields.push_back(Json{{"id", "field_" + std::to_string(f)},
                                  {"label", "Field number " + std::to_string(f)},
                                  {"type", "choice"},
                                  {"options", options}});
        }
        tables.push_back(Json{{"id", "table_" + std::to_string(t)},
                              {"title", "Table " + std::to_string(t)},
                              {"kind", "list"},
                              {"access", t % 2 ? "see" : "add"},
                              {"fields", fields}});
    }
    Json pages = Json::array();
    for (int p = 0; p < 10; ++p) {
        Json blocks = Json::array();
        for (int b = 0; b < 12; ++b)
            blocks.push_back(Json{{"type", b % 3 == 0   ? "list"
                                           : b % 3 == 1 ? "form"
                                                        : "text"},
                                  {"table", "table_" + std::to_string(b)},
                                  {"title", "Block " + std::to_string(b)},
                                  {"text", "Some words for the block"},
                                  {"fields", Json::array({"field_1", "field_2"})}});
        pages.push_back(Json{{"id", "page_" + std::to_string(p)}, {"title", "Page"}, {"blocks", blocks}});
    }
    return Json{{"name", "Bench"},
                {"site", {{"about", "Hello"}, {"lat", "51.5"}}},
                {"tables", tables},
                {"pages", pages}};
}

void readCleanWrite(benchmark::State& state) {
    const Json spec = specAtCaps();
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::AppSpec::fromJson(spec).toJson());
}
BENCHMARK(readCleanWrite)->Unit(benchmark::kMillisecond);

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
    const Json one = specAtCaps()["tables"][0];
    Json tables = Json::array();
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
