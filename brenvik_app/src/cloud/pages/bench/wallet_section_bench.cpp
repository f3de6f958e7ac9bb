// The wallet section offscreen with 1,000 activity rows: the time from handing it the wallet to its first
// frame (goal: within 50 ms). Not run by the tests.
//
//     build/brenvik_app/src/cloud/pages/brenvik_wallet_section_bench

#include "brenvik_app/src/cloud/pages/bench/bench_wallet.h"
#include "brenvik_app/src/cloud/pages/wallet/business_wallet_section.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace brenvik;

struct ShownSection {
    ShownSection() {
        harlune::ui::setUpEngine(engine);
        window.resize(1000, 1400);
        window.show();
    }

    void show(const BusinessWallet& wallet) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenvik.Money\nItem { anchors.fill: parent; "
                          "BusinessWalletSection { width: parent.width; wording: \"en\"; canBuy: true } }",
                          QUrl(QStringLiteral("qrc:/bench/WalletSectionBench.qml")));
        holder.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!holder)
            throw std::runtime_error(component.errorString().toStdString());
        holder->setParentItem(window.contentItem());
        holder->setSize(window.size());
        auto* state = holder->findChild<BusinessWalletSectionState*>();
        if (!state)
            throw std::runtime_error("no wallet state");
        state->showWallet(wallet);
        window.grabWindow();
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> holder;
};

void firstFrame(benchmark::State& state) {
    const BusinessWallet wallet = BusinessWallet::fromJson(money_bench::walletWithActivity(1000));
    ShownSection section;
    // The first showing also compiles the module's views; it is reported apart from the figure.
    const auto coldStart = std::chrono::steady_clock::now();
    section.show(wallet);
    const double cold =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - coldStart).count();
    section.holder.reset();
    double slowest = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        section.show(wallet);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        slowest = std::max(slowest, ms);
        state.SetIterationTime(ms / 1000);
        section.holder.reset();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["cold_ms"] = cold;
    std::printf("wallet section, 1000 activity rows: slowest first frame %.1f ms (goal 50 ms); the first "
                "showing, views compiled with it, %.1f ms\n",
                slowest, cold);
}
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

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
