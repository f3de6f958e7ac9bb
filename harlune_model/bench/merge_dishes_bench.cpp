#include "harlune_model/apps/menu_reader.h"

#include <benchmark/benchmark.h>

namespace {

// A long menu read from many parts: every dish appears about three times (as menus repeat dishes across
// pages and sections), with some in capitals, some without a price and some at another price.
std::vector<harlune::MenuDish> longMenu(int count) {
    static const char* const categories[] = {"Pizzas", "PIZZAS", "Kebabs", "\u0633\u0627\u0644\u0627\u062f",
                                             ""};
    std::vector<harlune::MenuDish> dishes;
    dishes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const int kind = i / 3;
        harlune::MenuDish dish;
        dish.name = (i % 3 == 1 ? "DISH NUMBER " : "Dish number ") + std::to_string(kind) +
                    (kind % 7 == 0 ? " \u06a9\u0628\u0627\u0628" : "");
        dish.category = categories[i % 5];
        if (i % 3 != 2)
            dish.price = 500 + kind % 40 * 25;
        else if (kind % 4 == 0)
            dish.price = 9999;
        dish.description = std::string(std::size_t(i % 60), 'd');
        dishes.push_back(std::move(dish));
    }
    return dishes;
}

void mergeSameDishes(benchmark::State& state) {
    const std::vector<harlune::MenuDish> dishes = longMenu(int(state.range(0)));
    std::size_t kept = 0;
    for (auto _ : state) {
        const std::vector<harlune::MenuDish> merged = harlune::MenuReader::mergeSameDishes(dishes);
        kept = merged.size();
        benchmark::DoNotOptimize(merged.data());
    }
    state.counters["kept"] = double(kept);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(mergeSameDishes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
