// The deliveries page with a busy evening's board: 500 open deliveries among 20 drivers. How long the page
// takes from its creation to its first frame offscreen, and what a refresh that changes one delivery costs
// (its row updated in place, never a model reset). Run with QT_QPA_PLATFORM=offscreen.

#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_state.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "harlune_ui/theme/engine_setup.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace brenvik {
namespace {

using deliveries_testing::ScriptedDeliveriesApi;

// The notes go into the first order only, so two boards built with different notes differ in
// exactly one delivery. The refresh benchmark relies on this.
Json busyBoard(const std::string& notes) {
    Json drivers = Json::array();
    for (int d = 0; d < 20; ++d)
        drivers.push_back(Json{{"id", "d" + std::to_string(d)}, {"name", "Driver " + std::to_string(d)}});
    Json orders = Json::array();
    for (int i = 0; i < 500; ++i) {
        Json order{{"id", i + 1},
                   {"name", "Customer " + std::to_string(i)},
                   {"address", std::to_string(i) + " High St"},
                   {"postcode", "YO1 7HH"},
                   {"status", "Preparing"},
                   {"geo", Json{{"lat", 53.95 + i * 0.0001}, {"lng", -1.08 - i * 0.0001}}},
                   {"items", Json::array({Json{{"name", "Pizza"}, {"qty", 1}}})}};
        // Every 25th order stays without a driver, 20 of the 500, so the page also has unassigned
        // deliveries to show. The rest go round the drivers in turn: order index 47 goes to d7 as
        // stop 47 / 20 + 1 = 3.
        if (i % 25 != 0) {
            const int d = i % 20;
            order["driver"] = Json{{"id", "d" + std::to_string(d)}, {"name", "Driver " + std::to_string(d)}};
            order["stop"] = i / 20 + 1;
        }
        if (i == 0)
            order["address_notes"] = notes;
        orders.push_back(std::move(order));
    }
    return Json{{"app", 1}, {"drivers", drivers}, {"orders", orders}, {"done", Json::array()}};
}

// Puts one scripted API behind DeliveriesApi::make, whatever model it is asked for. The factory
// captures this, so the object must outlive any page that may call it; both benchmarks declare it
// first, so it is destroyed last.
struct Scripted {
    std::shared_ptr<ScriptedDeliveriesApi> api = std::make_shared<ScriptedDeliveriesApi>();
    QObject model;
    Scripted() {
        DeliveriesApi::make = [this](harlune::ui::AppModel*) {
            return std::static_pointer_cast<DeliveriesApi>(api);
        };
        api->boardAnswer = busyBoard("Side door");
    }
};

// Engine set-up and compiling the component happen before the loop, so the measured time covers
// only creating the page and drawing it.
void BM_BoardToFirstFrame(benchmark::State& run) {
    Scripted scripted;
    QQmlEngine engine;
    harlune::ui::setUpEngine(engine);
    QQmlComponent component(&engine);
    // The wrapper's engine property carries the C++ model in: it is filled as an initial property
    // on creation, and the binding passes it on to engineModel.
    component.setData("import QtQuick\nimport Brenvik.Deliveries\n"
                      "DeliveriesPage { width: 1200; height: 800; property var engine; engineModel: engine }",
                      QUrl(QStringLiteral("qrc:/bench/Page.qml")));
    if (!component.isReady()) {
        run.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickWindow window;
    window.resize(1200, 800);
    window.show();
    // As in the program's view: what a page makes asynchronously is made between frames.
    engine.setIncubationController(window.incubationController());
    for (auto _ : run) {
        QElapsedTimer clock;
        clock.start();
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("engine"), QVariant::fromValue<QObject*>(&scripted.model)}});
        auto* page = qobject_cast<QQuickItem*>(made);
        if (!page) {
            run.SkipWithError("the page did not load");
            return;
        }
        // Sets only the visual parent, which the window needs to draw the page. Ownership stays
        // here, hence the delete below.
        page->setParentItem(window.contentItem());
        // grabWindow() renders the frame before it returns, so the clock read next includes the
        // drawing.
        benchmark::DoNotOptimize(window.grabWindow());
        // Google Benchmark expects seconds: 250,000,000 ns becomes 0.25.
        run.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        delete page;
        // Clears objects queued with deleteLater() outside the measured time, so one page's
        // leftovers do not burden the next iteration.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_BoardToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The timing here is the ordinary loop time, so it includes building the new board as well as the
// refresh. The clock and timers are declared before the page because it holds pointers to them.
void BM_RefreshChangingOneDelivery(benchmark::State& run) {
    Scripted scripted;
    platform::ManualClock clock;
    platform::ClockTimers timers(clock);
    DeliveriesPageState page;
    page.useTimers(&timers, &clock);
    page.setEngineModel(&scripted.model);
    page.start();
    // The spies are attached after start(), so signals emitted during that call are not counted.
    QSignalSpy resets(page.cards(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(page.cards(), &QAbstractItemModel::dataChanged);
    int n = 0;
    for (auto _ : run) {
        // The growing number makes each note new; with a repeated note the refresh would find
        // nothing to change.
        scripted.api->boardAnswer = busyBoard("Ring " + std::to_string(++n));
        page.refresh();
    }
    run.counters["resets"] = static_cast<double>(resets.count());
    // Counts dataChanged signals, each of which may cover a range of rows. The max() avoids
    // dividing by zero if the loop never ran.
    run.counters["rowsChangedPerRefresh"] = static_cast<double>(changes.count()) / std::max(n, 1);
}
BENCHMARK(BM_RefreshChangingOneDelivery)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brenvik

// The platform must be set before the application object exists and the graphics API before the
// first window. The software renderer lets frames be drawn without a GPU.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
