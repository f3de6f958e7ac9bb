#pragma once

// What the page benchmarks share: a window on the offscreen platform to show a view in, the timing of its
// first frames (the first, cold showing, which also loads the views' types, and the slowest of the timed runs
// after it), both held to the page's goal, and the program's start.
//
// Cold is the first showing of the page in a process that has shown its window: as in the program, where
// the window with its mode chooser comes before any page, each window first shows, untimed, a small view of
// Qt Quick Controls and text in the theme's fonts (harlune_ui/bench/program_window_warm_up.h). The page's
// own modules and views stay cold. FIRST_FRAME_COLD_PROCESS=1 leaves that out.

#include "harlune_ui/bench/program_window_warm_up.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace brenvik::bench {

struct OffscreenView {
    explicit OffscreenView(QSize size) {
        harlune::ui::setUpEngine(engine);
        window.resize(size);
        window.show();
        harlune::ui::bench::showProgramWindowFirst(engine, window);
    }

    // Makes `qml` (an Item filling the window) with these initial properties (a page's state made apart) and
    // returns it; throws with the component's errors.
    QQuickItem* make(const QByteArray& qml, const QVariantMap& properties = {}) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/FirstFrameBench.qml")));
        holder.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!holder)
            throw std::runtime_error(component.errorString().toStdString());
        holder->setParentItem(window.contentItem());
        holder->setSize(window.size());
        return holder.get();
    }

    // The first object of type T inside the view; throws when there is none.
    template <typename T>
    T* find(const char* what) const {
        T* found = holder ? holder->findChild<T*>() : nullptr;
        if (!found)
            throw std::runtime_error(std::string("no ") + what + " in the view");
        return found;
    }

    // Drops the view, with the objects its teardown left for deferred deletion (no event loop runs here).
    void drop() {
        holder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> holder;
};

inline double millisecondsOf(const std::function<void()>& run) {
    const auto before = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
}

// Times `show` (which must end on a grabbed frame) once cold and then over the benchmark's runs, dropping
// the view after each (the benchmark uses manual time); `prepare`, untimed, runs before each showing (a fresh
// state for the page). Prints `what` with the cold figure and the slowest timed run beside the page's goal,
// and fails the benchmark when either is over it: the owner sees the cold showing first.
inline void timeFirstFrames(benchmark::State& state, OffscreenView& view,
                            const std::function<void()>& prepare, const std::function<void()>& show,
                            const char* what, double goalMs = 50) {
    prepare();
    const double cold = millisecondsOf(show);
    view.drop();
    double slowest = 0;
    for (auto _ : state) {
        prepare();
        const double ms = millisecondsOf(show);
        slowest = std::max(slowest, ms);
        state.SetIterationTime(ms / 1000);
        view.drop();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["cold_ms"] = cold;
    state.counters["goal_ms"] = goalMs;
    std::printf("%s: first frame cold %.1f ms, slowest of the timed runs %.1f ms (goal %.0f ms)%s\n", what,
                cold, slowest, goalMs, cold > goalMs || slowest > goalMs ? "  OVER THE GOAL" : "");
    if (cold > goalMs)
        state.SkipWithError("the cold first frame took longer than the goal");
    else if (slowest > goalMs)
        state.SkipWithError("a first frame took longer than the goal");
}

inline void timeFirstFrames(benchmark::State& state, OffscreenView& view, const std::function<void()>& show,
                            const char* what, double goalMs = 50) {
    timeFirstFrames(
        state, view, [] {}, show, what, goalMs);
}

// The benchmarks' main: the offscreen platform with the software renderer and the basic style. `beforeExit`
// runs while the application still exists.
inline int runOffscreen(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    std::printf("%s\n", harlune::ui::bench::coldMeaning());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace brenvik::bench
