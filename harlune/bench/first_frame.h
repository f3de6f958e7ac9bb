#pragma once

#include "harlune_ui/bench/bench_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace harlune::desk::bench {

// The best and the mean time, in milliseconds, of `runs` builds of a page up to its first frame, after one
// build that warms the caches. What a build started ends between builds, as between visits of the page.
inline std::pair<double, double> firstFrameMs(const std::function<QQuickItem*()>& build, int runs = 20) {
    BenchView::dispose(build());
    double best = 1e9;
    double total = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QQuickItem* page = build();
        const double ms = timer.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        total += ms;
        BenchView::dispose(page);
        QCoreApplication::processEvents();
    }
    return {best, total / runs};
}

// The data folder of the one fixture a benchmark program makes; removed as the program exits.
inline QString& fixtureFolder() {
    static QString folder;
    return folder;
}

// The program's one `Fixture` (holding a `world` with its temporary `dir`), made at first use and never
// destroyed: its views and engine cannot outlive the application object.
template <typename Fixture>
Fixture& onceFixture() {
    static Fixture* instance = [] {
        auto* made = new Fixture;
        fixtureFolder() = made->world.dir.path();
        std::atexit([] {
            if (!fixtureFolder().isEmpty())
                QDir(fixtureFolder()).removeRecursively();
        });
        return made;
    }();
    return *instance;
}

} // namespace harlune::desk::bench
