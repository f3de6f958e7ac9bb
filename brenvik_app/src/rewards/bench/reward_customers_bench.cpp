// The reward customers page with a long list: 1,000 customers. How long the page takes from its creation to
// its first frame offscreen (the list makes only the rows on screen), and what adding the next 50 rows costs
// (rows inserted in place, never a reset). Run with QT_QPA_PLATFORM=offscreen.

#include "brenvik_app/src/rewards/reward_customers_page.h"
#include "brenvik_app/src/rewards/tests/scripted_reward_customers.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <memory>

namespace brenvik {
namespace {

using rewards_testing::scriptedCustomers;
using rewards_testing::ScriptedRewardCustomers;

constexpr int kBenchCustomers = 1000;

std::vector<Json> benchCustomers(int count, int first) {
    const Json answer = scriptedCustomers(count, first);
    std::vector<Json> rows(answer["customers"].begin(), answer["customers"].end());
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        rows[i]["name"] = "سارا Customer " + std::to_string(i);
        rows[i]["phone"] = "+44 7700 900" + std::to_string(100 + i % 900);
        rows[i]["last_visit"] = "2025-03-21T12:00:00Z";
        rows[i]["points"] = static_cast<int>(i);
        rows[i]["stamps"] = 2;
    }
    return rows;
}

struct BenchCustomersPage {
    ScriptedRewardCustomers script;

    std::unique_ptr<RewardCustomersPageState> page(const QString& wording) {
        Json answer = Json::object();
        answer["customers"] = benchCustomers(kBenchCustomers, 1);
        script.answer = answer;
        auto state = std::make_unique<RewardCustomersPageState>();
        state->setOps(script.ops());
        state->setWording(wording);
        return state;
    }
};

void BM_ThousandCustomersToFirstFrame(benchmark::State& run, const char* wording) {
    BenchCustomersPage bench;
    QQmlEngine engine;
    harlune::ui::setUpEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Brenvik.Rewards\n"
                      "RewardCustomersPage { width: 720; height: 900 }",
                      QUrl(QStringLiteral("qrc:/bench/RewardCustomersPage.qml")));
    if (!component.isReady()) {
        run.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickWindow window;
    window.resize(720, 900);
    window.show();
    int rows = 0;
    for (auto _ : run) {
        std::unique_ptr<RewardCustomersPageState> state = bench.page(QString::fromLatin1(wording));
        QElapsedTimer clock;
        clock.start();
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("state"), QVariant::fromValue<QObject*>(state.get())},
             {QStringLiteral("wording"), QString::fromLatin1(wording)}});
        auto* page = qobject_cast<QQuickItem*>(made);
        if (!page) {
            run.SkipWithError("the page did not load");
            return;
        }
        page->setParentItem(window.contentItem());
        benchmark::DoNotOptimize(window.grabWindow());
        run.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        rows = state->rows()->rowCount();
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    run.counters["rows"] = rows;
}
BENCHMARK_CAPTURE(BM_ThousandCustomersToFirstFrame, en, "en")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ThousandCustomersToFirstFrame, fa, "fa")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_NextFiftyAppended(benchmark::State& run) {
    BenchCustomersPage bench;
    std::unique_ptr<RewardCustomersPageState> state = bench.page(QStringLiteral("en"));
    state->open();
    QSignalSpy resets(state->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(state->rows(), &QAbstractItemModel::rowsInserted);
    int next = kBenchCustomers + 1;
    for (auto _ : run) {
        state->rows()->append(benchCustomers(RewardCustomersPageState::pageSize, next));
        next += RewardCustomersPageState::pageSize;
    }
    run.counters["resets"] = static_cast<double>(resets.count());
    run.counters["insertsPerAppend"] =
        static_cast<double>(inserts.count()) / static_cast<double>(run.iterations());
    run.counters["rows"] = state->rows()->rowCount();
}
BENCHMARK(BM_NextFiftyAppended)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
} // namespace brenvik

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
