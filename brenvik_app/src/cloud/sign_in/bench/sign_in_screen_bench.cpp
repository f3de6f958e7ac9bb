// The sign-in screen offscreen over a signed-out session on the cloud stand-in: from loading the screen to
// its first frame (budget 30 ms, the first, cold load in the process as well as the later ones), and one
// keystroke in the e-mail input (which must not build the form again). Cold is the first showing of the
// screen in a process that has shown its window: the window first shows, untimed, what the program shows
// before any page (harlune_ui/bench/program_window_warm_up.h), and the brand's logo is decoded, as the
// program's start-up decodes it before any page; FIRST_FRAME_COLD_PROCESS=1 leaves both out.

#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/views/brand_image.h"
#include "harlune_ui/bench/program_window_warm_up.h"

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

constexpr double kBudgetMs = 30;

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
    bench.view.window()->resize(900, 680);
    harlune::ui::bench::showProgramWindowFirst(bench.view.engine(), *bench.view.window());
    // The start-up decodes its edition's logo before any page; the bench's screen has no edition and draws
    // the general one. The first decode also loads the image format plug-ins, a cost of the start-up.
    if (harlune::ui::bench::showsProgramWindowFirst())
        benchmark::DoNotOptimize(brandImage(generalLogoPath()));
    // The first load in the process, apart: it also loads the module's views.
    QElapsedTimer clock;
    clock.start();
    benchmark::DoNotOptimize(bench.mount());
    const double coldMs = double(clock.nsecsElapsed()) / 1e6;
    double worstMs = 0;
    double totalMs = 0;
    int loads = 0;
    for (auto _ : run) {
        clock.start();
        QQuickItem* screen = bench.mount();
        benchmark::DoNotOptimize(screen);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        ++loads;
    }
    run.counters["worst_ms"] = worstMs;
    run.counters["cold_ms"] = coldMs;
    std::printf("sign-in screen to first frame: cold %.1f ms, then mean %.1f ms, slowest %.1f ms (budget "
                "%.0f ms)%s\n",
                coldMs, totalMs / std::max(loads, 1), worstMs, kBudgetMs,
                std::max(coldMs, worstMs) > kBudgetMs ? "  OVER THE BUDGET" : "");
    if (coldMs > kBudgetMs)
        run.SkipWithError("the cold first frame took longer than the budget");
    else if (worstMs > kBudgetMs)
        run.SkipWithError("a first frame took longer than the budget");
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
    std::printf("%s\n", harlune::ui::bench::coldMeaning());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
