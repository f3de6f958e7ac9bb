// The menu review of 500 dishes: building the import view over the draft and its first frame offscreen must
// stay under 80 ms, and a typed price must change one row of the review, never reset it.
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/menu_import_model.h"
#include "harlune_ui/ui/menu_import/menu_review_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using harlune::MenuDish;
using harlune::ui::MenuDraft;
using harlune::ui::MenuReviewModel;

std::vector<MenuDish> manyDishes(int count) {
    std::vector<MenuDish> dishes;
    for (int i = 0; i < count; ++i) {
        MenuDish dish;
        // Neighbouring dishes fall into different categories, and dishes 0, 12 and 24 share one,
        // so a category's dishes are scattered through the draft.
        dish.category = "Category " + std::to_string(i % 12);
        dish.name = "Dish number " + std::to_string(i);
        dish.description = "Tomato, mozzarella and basil on a thin base";
        // Dishes 0, 9, 18 and so on, 56 of the 500, keep the price a new MenuDish has. Dish 250
        // does get one: 650 + 250 = 900.
        if (i % 9)
            dish.price = 650 + i;
        dishes.push_back(dish);
    }
    return dishes;
}

struct Fixture {
    // build() hands out this draft's address, so the draft must outlive the items built over it.
    MenuDraft draft{manyDishes(500)};
    BenchView view{"import Harlune.Ui.MenuImport\nMenuImport { draft: source", 1100, 800};
    QQuickWindow& window = view.window;

    QQuickItem* build() { return view.build(&draft); }
    static void dispose(QQuickItem* item) { BenchView::dispose(item); }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

void BM_MenuReviewFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* review = f.build();
        benchmark::DoNotOptimize(f.window.grabWindow());
        state.PauseTiming();
        Fixture::dispose(review);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuReviewFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One typed price in the review of 500 dishes, through the review's own edit.
void BM_MenuTypedPrice(benchmark::State& state) {
    // The edits go to a draft of their own, so the one in the fixture keeps its prices for the
    // first-frame case. It is declared before the model that points to it and is therefore
    // destroyed after it.
    MenuDraft draft(manyDishes(500));
    MenuReviewModel review;
    review.setDraft(&draft);
    // The row is looked up once, outside the timed loop, and then reused for each edit.
    const int row = review.rowOfDish(250);
    int i = 0;
    // The typed text runs from 10,50 to 59,50 and starts again, so no pass types the same price as
    // the one before it.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            review.setPrice(row, QString::number(10 + (i++ % 50)) + QStringLiteral(",50")));
}
BENCHMARK(BM_MenuTypedPrice)->Unit(benchmark::kMicrosecond);

void report() {
    Fixture& f = fixture();
    QElapsedTimer timer;
    timer.start();
    QQuickItem* review = f.build();
    f.window.grabWindow();
    const double first = double(timer.nsecsElapsed()) / 1e6;
    Fixture::dispose(review);

    MenuDraft draft(manyDishes(500));
    MenuReviewModel review500;
    review500.setDraft(&draft);
    // The spies are attached after setDraft(), so signals sent while the draft is loaded are not
    // counted and the two numbers belong to the single edit below.
    QSignalSpy resets(&review500, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&review500, &QAbstractItemModel::dataChanged);
    review500.setPrice(review500.rowOfDish(250), QStringLiteral("12,50"));
    std::printf("menu review, 500 dishes, build and first frame: %.1f ms (limit 80 ms)\n", first);
    std::printf("a typed price: %d resets, %d row changes\n", int(resets.size()), int(changes.size()));
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
