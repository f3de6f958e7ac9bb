// The sign-in screen offscreen over a signed-out session on the cloud stand-in: from loading the screen to
// its first frame, and one keystroke in the e-mail input (which must not build the form again).

#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace brenvik::sign_in_testing {
namespace {

class ScreenBench : public SignInTest {
public:
    using SignInTest::mount;
    using SignInTest::view;
    void TestBody() override {}
    void open() { signedOut(); }
};

void SignInScreenToFirstFrame(benchmark::State& run) {
    ScreenBench bench;
    bench.open();
    double worstMs = 0;
    double totalMs = 0;
    int loads = 0;
    for (auto _ : run) {
        QElapsedTimer clock;
        clock.start();
        QQuickItem* screen = bench.mount();
        benchmark::DoNotOptimize(screen);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        ++loads;
    }
    run.counters["worst_ms"] = worstMs;
    // The first load also compiles the module's views once per process.
    std::printf("sign-in screen to first frame: mean %.1f ms, first (cold) %.1f ms (budget 30 ms)\n",
                totalMs / std::max(loads, 1), worstMs);
}
BENCHMARK(SignInScreenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void TypingKeepsTheForm(benchmark::State& run) {
    ScreenBench bench;
    bench.open();
    bench.mount();
    QQuickItem* form = bench.view.find(QStringLiteral("form-step-email"));
    bench.view.find(QStringLiteral("email"))->forceActiveFocus();
    for (auto _ : run) {
        QTest::keyClick(bench.view.window(), Qt::Key_A);
        bench.view.grab();
    }
    const bool kept = form == bench.view.find(QStringLiteral("form-step-email"));
    run.counters["form_kept"] = kept ? 1 : 0;
    std::printf("typing in the e-mail input %s the form\n", kept ? "keeps" : "REBUILDS");
}
BENCHMARK(TypingKeepsTheForm)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
} // namespace brenvik::sign_in_testing

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
