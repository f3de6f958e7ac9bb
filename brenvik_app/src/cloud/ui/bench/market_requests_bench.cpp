// The requests page offscreen holding 500 waiting orders: the once-a-second tick that moves the countdowns
// (goal: within 2 ms, touching only the countdown roles and never resetting the list), and the frame drawn
// after it. Not run by the tests.
//
//     build/brenvik_app/src/cloud/ui/brenvik_market_requests_bench

#include "brenvik_app/src/cloud/ui/market_requests_page_model.h"
#include "harlune_ui/theme/engine_setup.h"

#include "platform/async/clock.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using namespace brenvik;

constexpr int requestCount = 500;
// The page clock and the orders' creation times both count from this fixed instant, so the
// countdowns do not depend on when the bench is run.
const QDateTime start = QDateTime(QDate(2026, 6, 1), QTime(11, 0), Qt::UTC);

std::vector<MarketRequest> waitingOrders() {
    std::vector<MarketRequest> requests;
    for (int i = 0; i < requestCount; ++i) {
        Json items = Json::array();
        // Quantities 1, 2 and 3 at 450 pence make 6 × 450 = 2700, the total_pence given below.
        for (int item = 0; item < 3; ++item)
            items.push_back(
                Json{{"name", "Dish " + std::to_string(item)}, {"qty", 1 + item}, {"price_pence", 450}});
        // The ages repeat after 120 orders: r0 is made at 11:00:00, r119 at 10:58:01 and r120 at
        // 11:00:00 again. With the clock one second on, the oldest order is 120 seconds old and
        // has 180 of its 300 seconds left.
        requests.push_back(MarketRequest::fromJson(
            Json{{"id", "r" + std::to_string(i)},
                 {"kind", "order"},
                 {"order_no", i},
                 {"currency", "gbp"},
                 {"customer", {{"name", "Customer " + std::to_string(i)}}},
                 {"items", items},
                 {"total_pence", 2700},
                 // Spread over the five minutes so that none lapses while the bench runs.
                 {"created_at", start.addSecs(-(i % 120)).toString(Qt::ISODateWithMs).toStdString()}}));
    }
    return requests;
}

// The page shown in a window over a page clock, holding the waiting orders.
struct ShownPage {
    ShownPage() {
        harlune::ui::setUpEngine(engine);
        window.resize(960, 1100);
        window.show();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenvik.Cloud\nItem { anchors.fill: parent; "
                          "MarketRequestsPage { visible: true } }",
                          QUrl(QStringLiteral("qrc:/bench/MarketRequestsBench.qml")));
        // Null when the QML does not load, so a broken page stops the bench here instead of being
        // measured empty.
        holder.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!holder)
            throw std::runtime_error(component.errorString().toStdString());
        holder->setParentItem(window.contentItem());
        model = holder->findChild<MarketRequestsPageModel*>();
        if (!model)
            throw std::runtime_error("no page model");
        // The manual clock goes in before the orders, so that nothing worked out while they load
        // is measured against another clock.
        model->setClock(&clock);
        model->showLoaded(waitingOrders());
        // Draws one frame now, which keeps the cost of the first layout and drawing out of the
        // measured loops.
        window.grabWindow();
    }

    // Members are destroyed in reverse order: the item that holder owns goes before the window and
    // the engine, and the clock the model points to goes last. Keep this order when adding
    // members.
    platform::ManualClock clock{start.toMSecsSinceEpoch()};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> holder;
    MarketRequestsPageModel* model = nullptr;
};

void tick(benchmark::State& state) {
    ShownPage page;
    // The spies are attached once the page is filled, so a reset caused by loading the orders is
    // not counted against the ticks.
    QSignalSpy resets(&page.model->live(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&page.model->live(), &QAbstractItemModel::dataChanged);
    double slowest = 0;
    for (auto _ : state) {
        page.clock.advance(std::chrono::seconds(1));
        const auto before = std::chrono::steady_clock::now();
        page.model->tick();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        slowest = std::max(slowest, ms);
        state.SetIterationTime(ms / 1000);
        // Back a second, so that the countdowns never run out whatever the number of iterations.
        page.clock.advance(std::chrono::seconds(-1));
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["resets"] = double(resets.size());
    state.counters["live"] = page.model->live().rowCount();
    bool onlyCountdowns = true;
    for (const QList<QVariant>& change : changes) {
        // The third argument of dataChanged lists the roles. Qt takes an empty list to mean that
        // every role may have changed, so an empty list counts as a failure here, just like the
        // headline or price rows.
        const QList<int> roles = change[2].value<QList<int>>();
        onlyCountdowns = onlyCountdowns && !roles.isEmpty() &&
                         !roles.contains(MarketRequestCards::HeadlineRole) &&
                         !roles.contains(MarketRequestCards::PriceRowsRole);
    }
    state.counters["only_countdown_roles"] = onlyCountdowns ? 1 : 0;
}
// With manual time the report uses what SetIterationTime was given, in seconds, so moving the
// clock is not part of the result.
BENCHMARK(tick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void tickAndFrame(benchmark::State& state) {
    ShownPage page;
    for (auto _ : state) {
        page.clock.advance(std::chrono::seconds(1));
        const auto before = std::chrono::steady_clock::now();
        page.model->tick();
        // grabWindow draws before it returns, so the time read after it includes the whole frame.
        page.window.grabWindow();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        page.clock.advance(std::chrono::seconds(-1));
    }
}
BENCHMARK(tickAndFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    // The platform, the graphics API and the style are chosen before the application and the first
    // window exist, because Qt reads them when those are set up and ignores later changes.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
