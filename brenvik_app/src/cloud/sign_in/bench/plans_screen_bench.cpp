// The plans screen offscreen over a workspace in the plans stage on the cloud stand-in, with a catalogue of
// twelve plans: from loading the screen to its first frame with every card drawn. It runs in the sign-in
// screen's benchmark program.

#include "brenvik_app/src/cloud/sign_in/tests/plans_fixture.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace brenvik::plans_testing {
namespace {

// Twelve paid plans of the token catalogue, every line of the card in use.
Json twelvePlans() {
    Json plans = Json::array();
    for (int index = 0; index < 12; ++index) {
        const std::string code = "plan_" + std::to_string(index);
        plans.push_back(
            Json{{"code", code},
                 {"name", "Plan " + std::to_string(index + 1)},
                 {"description", "Everything a busy kitchen needs, and a little more."},
                 {"currency", "gbp"},
                 {"interval", index % 3 == 0 ? "year" : "month"},
                 {"priceCents", 1500 + 500 * index},
                 {"includedMinutes", 100 * (index + 1)},
                 {"overageCentsPerMinute", 30},
                 {"catalogVersion", 20261019},
                 {"billingTokens", 2'000'000},
                 {"trialTokens", 5'000'000},
                 {"trialMinutes", 60},
                 {"limits", Json{{"numbers", 1}, {"concurrentCalls", 3}, {"agents", 2}, {"apps", 1}}}});
    }
    return Json{{"plans", std::move(plans)}};
}

class PlansBench : public PlansTest {
public:
    using PlansTest::view;
    void TestBody() override {}
    void open() {
        atPlans(QStringLiteral("acct_owner"), bakery);
        cloud->fault(answerWith(QStringLiteral("/api/billing/plans"), 200, twelvePlans()));
    }
    // The screen built and drawn with its skeleton, the catalogue read, then the frame with every card.
    PlansScreenState* load(double& builtMs, double& readMs) {
        QElapsedTimer watch;
        watch.start();
        PlansScreenState* screen = mount<PlansScreenState>(QStringLiteral("PlansScreen"));
        builtMs = double(watch.nsecsElapsed()) / 1e6;
        if (!screen)
            return nullptr;
        waitOn(*screen, [&] { return !screen->loading(); });
        readMs = double(watch.nsecsElapsed()) / 1e6 - builtMs;
        view.grab();
        return screen;
    }
};

void PlansScreenToFirstFrame(benchmark::State& run) {
    PlansBench bench;
    bench.open();
    double worstMs = 0;
    double totalMs = 0;
    double bestMs = 1e9;
    double builtMs = 0;
    double readMs = 0;
    double totalBuiltMs = 0;
    double totalReadMs = 0;
    int loads = 0;
    int cards = 0;
    double firstMs = 0;
    for (auto _ : run) {
        delete bench.view.root();
        QElapsedTimer clock;
        clock.start();
        PlansScreenState* screen = bench.load(builtMs, readMs);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        cards = screen ? int(screen->cards().size()) : 0;
        if (loads == 0)
            firstMs = ms;
        worstMs = std::max(worstMs, ms);
        bestMs = std::min(bestMs, ms);
        totalMs += ms;
        totalBuiltMs += builtMs;
        totalReadMs += readMs;
        ++loads;
    }
    run.counters["worst_ms"] = worstMs;
    const int n = std::max(loads, 1);
    // The first load also compiles the module's views once per process: the budget is for every later one.
    // The catalogue comes over loopback.
    std::printf(
        "plans screen with %d plans to first frame: warm mean %.1f ms (budget 30 ms), mean of all %.1f "
        "ms (built and drawn %.1f, catalogue read and cards built %.1f, cards drawn %.1f), best %.1f ms, "
        "worst %.1f ms, first (cold) %.1f ms\n",
        cards, loads > 1 ? (totalMs - firstMs) / (loads - 1) : totalMs, totalMs / n, totalBuiltMs / n,
        totalReadMs / n, (totalMs - totalBuiltMs - totalReadMs) / n, bestMs, worstMs, firstMs);
}
BENCHMARK(PlansScreenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace brenvik::plans_testing
