/*
 * Times the builder page in two ways: made from nothing up to its first frame, and left standing
 * while the model notifies it. A stub service answers from memory, a fake model points at it, and
 * the page over that model draws into one shown window. The set is made on first use through
 * BenchFixtures and shared by the report and both benchmarks. The report runs before the
 * registered benchmarks, so its first build is the page's first in the process and gives the cold
 * figure.
 */
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/state/testing/stub_apps_api.h"
#include "harlune_ui/ui/builder/builder_page_model.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using harlune::AppRun;
using harlune::BuiltApp;

constexpr int appCount = 30;

// Thirty apps in every run state, answered at once.
class ThirtyApps : public harlune::ui::testing::StubAppsApi {
public:
    std::vector<BuiltApp> list;

    ThirtyApps() {
        static const char* styles[] = {"noir", "bistro", "modern", "clean"};
        // Ids start at 1, so the styles start at index 1: app 1 is bistro, app 3 clean and app 4
        // noir.
        for (int i = 1; i <= appCount; ++i) {
            Json spec = Json::parse(R"({"name":"x","summary":"A place to eat","tables":[],"pages":[]})");
            spec["site"] = {{"style", styles[i % 4]}, {"tagline", "Fresh food, every day"}};
            Json row = {{"id", i},
                        {"name", "Kitchen " + std::to_string(i)},
                        {"request", "a site"},
                        {"spec", spec.dump()},
                        {"port", 9000 + i},
                        {"pin", "123456"},
                        {"status", "running"}};
            list.push_back(BuiltApp{row});
        }
    }
    QCoro::Task<std::vector<BuiltApp>> apps() override {
        auto copy = list;
        co_return copy;
    }
    std::shared_ptr<harlune::BuildJob> job() const override { return nullptr; }
    // Ids 1, 2 and 3 give the values 1, 2 and 0, so the thirty apps split into ten of each.
    AppRun status(qint64 id) const override { return static_cast<AppRun>(id % 3); }
    bool isOverAllowance(qint64 id) const override { return id == appCount; }
    std::optional<int> maxApps() const override { return std::nullopt; }
    std::map<qint64, QString> editing() const override { return {}; }
    QString siteUrl(const BuiltApp& app) const override { return harlune::ui::appSiteUrl(app); }
};

// The order of the members matters: the view comes after the service and the model, so it is
// destroyed before them and a page in it does not outlive what it reads.
struct Fixture {
    ThirtyApps apps;
    harlune::ui::testing::FakeAppModel model;
    BenchView view{"import Harlune.Ui.Builder\nBuilderPage { model: source", 1280, 900};
    QQuickWindow& window = view.window;

    Fixture() { model.appsService = &apps; }

    // The page with its apps read and its first frame drawn.
    QQuickItem* build() {
        QQuickItem* item = view.build(&model);
        auto* state = item->findChild<harlune::ui::BuilderPageModel*>();
        // No turn of the event loop comes between the build and this check, so it passes only
        // while apps() finishes without suspending; an answer that came later would stop the
        // program here.
        if (!state || state->apps().size() != appCount || state->templates().size() != 9)
            qFatal("the page did not show 30 apps and 9 templates");
        window.grabWindow();
        return item;
    }
    static void dispose(QQuickItem* item) { BenchView::dispose(item); }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

// The builder page over 30 apps and the 9 food templates, to its first frame.
void BM_BuilderFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* page = f.build();
        state.PauseTiming();
        Fixture::dispose(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuilderFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A notification from the model: the apps read again and the cards compared, nothing rebuilt.
void BM_BuilderReRead(benchmark::State& state) {
    Fixture& f = fixture();
    QQuickItem* page = f.build();
    for (auto _ : state) {
        f.model.notifyListeners();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.window.grabWindow());
    }
    Fixture::dispose(page);
}
BENCHMARK(BM_BuilderReRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void report() {
    Fixture& f = fixture();
    QElapsedTimer timer;
    timer.start();
    // The engine and the window exist by now, so the cold time is the page's alone. The timer
    // restarts after the dispose, which keeps the teardown out of the warm time.
    QQuickItem* cold = f.build();
    const double first = timer.nsecsElapsed() / 1e6;
    Fixture::dispose(cold);
    timer.restart();
    QQuickItem* warm = f.build();
    const double second = timer.nsecsElapsed() / 1e6;
    Fixture::dispose(warm);
    std::printf("builder page with %d apps and 9 templates: build + first frame %.1f ms cold, %.1f ms warm "
                "(budget 50 ms)\n",
                appCount, first, second);
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
