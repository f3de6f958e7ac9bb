// The Plan & billing page of a business on the current catalogue, offscreen, with its wallet holding 1,000
// activity rows: the time from handing it its load to its first frame (goal: within 50 ms). Not run by the
// tests.
//
//     build/brenvik_app/src/cloud/pages/brenvik_billing_page_bench

#include "brenvik_app/src/cloud/pages/bench/bench_wallet.h"
#include "brenvik_app/src/cloud/pages/billing/billing_page.h"
#include "brenvik_app/src/cloud/pages/wallet/business_wallet_section.h"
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

namespace {

using namespace brenvik;

Json catalogPlan(const char* code, qint64 cents) {
    return Json{{"code", code},
                {"name", code},
                {"currency", "gbp"},
                {"interval", "month"},
                {"priceCents", cents},
                {"includedMinutes", 100},
                {"catalogVersion", 20261019},
                {"overageCentsPerMinute", 25}};
}

BillingPageData pageData() {
    BillingPageData data;
    data.billing = Billing::fromJson(Json{{"status", "active"},
                                          {"plan", catalogPlan("growth", 4900)},
                                          {"onlinePayment", true},
                                          {"subscription", {{"status", "active"}, {"cancellable", true}}}});
    data.usage = Usage::fromJson(Json{{"month", "2026-05"}, {"callMinutes", 42.5}, {"includedMinutes", 100}});
    for (const auto& [code, cents] :
         {std::pair{"starter", 1500}, std::pair{"growth", 4900}, std::pair{"pro", 9900}})
        data.plans.push_back(Plan::fromJson(catalogPlan(code, cents)));
    data.packs.push_back(
        MinutePack::fromJson(Json{{"code", "m100"}, {"minutes", 100}, {"priceCents", 1500}}));
    return data;
}

struct ShownPage {
    ShownPage() {
        harlune::ui::setUpEngine(engine);
        window.resize(1000, 1400);
        window.show();
    }

    void show(const BillingPageData& data, const BusinessWallet& wallet) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenvik.Money\nItem { anchors.fill: parent; "
                          "BillingPage { width: parent.width; wording: \"en\" } }",
                          QUrl(QStringLiteral("qrc:/bench/BillingPageBench.qml")));
        holder.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!holder)
            throw std::runtime_error(component.errorString().toStdString());
        holder->setParentItem(window.contentItem());
        holder->setSize(window.size());
        auto* page = holder->findChild<BillingPageState*>();
        if (!page)
            throw std::runtime_error("no billing page state");
        page->showLoaded(data);
        auto* section = holder->findChild<BusinessWalletSectionState*>();
        if (!section)
            throw std::runtime_error("no wallet section on the page");
        section->showWallet(wallet);
        window.grabWindow();
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> holder;
};

void firstFrame(benchmark::State& state) {
    const BillingPageData data = pageData();
    const BusinessWallet wallet = BusinessWallet::fromJson(money_bench::walletWithActivity(1000));
    ShownPage page;
    // The first showing also compiles the module's views; it is reported apart from the figure.
    const auto coldStart = std::chrono::steady_clock::now();
    page.show(data, wallet);
    const double cold =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - coldStart).count();
    page.holder.reset();
    double slowest = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        page.show(data, wallet);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        slowest = std::max(slowest, ms);
        state.SetIterationTime(ms / 1000);
        page.holder.reset();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["cold_ms"] = cold;
    std::printf("billing page with its wallet, 1000 activity rows: slowest first frame %.1f ms (goal 50 ms); "
                "the first showing, views compiled with it, %.1f ms\n",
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
