// The wallet section offscreen with 1,000 activity rows: the time from handing it the wallet to its first
// frame (goal: within 50 ms). Not run by the tests.
//
//     build/brenvik_app/src/cloud/pages/ui/brenvik_wallet_section_bench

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

Json walletWithActivity(int rows) {
    Json activity = Json::array();
    const char* assets[] = {"tokens", "minute_seconds", "sms_texts"};
    const char* sources[] = {"purchase", "gift", "plan", "trial"};
    for (int i = 0; i < rows; ++i)
        activity.push_back(Json{{"asset", assets[i % 3]},
                                {"kind", i % 2 == 0 ? "used" : "added"},
                                {"source", sources[i % 4]},
                                {"units", i % 2 == 0 ? -(i + 1) * 1000 : (i + 1) * 600},
                                {"day", "2026-05-01"}});
    Json balances = Json::object();
    balances["tokens"] =
        Json{{"available", 1'500'000}, {"reserved", 2000}, {"nextExpiry", "2026-06-01T00:00:00Z"}};
    balances["minute_seconds"] = Json{{"available", 6000}, {"reserved", 0}};
    balances["sms_texts"] = Json{{"available", 40}, {"reserved", 0}};
    Json alerts = Json::array();
    for (int i = 0; i < 8; ++i)
        alerts.push_back(
            Json{{"asset", "tokens"}, {"kind", "usage_80"}, {"created_at", "2026-05-01T09:00:00Z"}});
    return Json{{"wallet",
                 {{"usage", {{"units", {{"tokens", 500'000}, {"minute_seconds", 1200}}}}},
                  {"revision", 1},
                  {"asOf", "2026-05-10T12:00:00Z"},
                  {"balances", balances},
                  {"gifts", Json::array({Json{{"asset", "tokens"},
                                              {"remaining", 1'000'000},
                                              {"reserved", 0},
                                              {"expires_at", "2026-07-01T00:00:00Z"}}})}}},
                {"controls", {{"tokensCommitted", 500'000}, {"tokenLimit", 3'000'000}}},
                {"alerts", alerts},
                {"activity", activity}};
}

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
    const BusinessWallet wallet = BusinessWallet::fromJson(walletWithActivity(1000));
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
