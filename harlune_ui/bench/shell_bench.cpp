/*
 * Measures the whole application shell, from building it to switching its pages, over a fake
 * model. The cases build the shell into the fixture's window, drive it with showPage() on the
 * model and draw by grabbing the window. No event loop runs between the steps, so posted events
 * and deferred deletions are delivered by hand; otherwise released items would stay alive and
 * swell the memory figures. report() adds samples of resident memory between batches of switches,
 * to show whether it goes on growing.
 */
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/theme/engine_setup.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/page_registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using harlune::ui::PageId;

// Resident memory in KiB.
long residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident set in pages, and the factor 4 takes a page as 4
    // KiB, so 1,200 pages give 4,800. Where the file cannot be read the result is 0.
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// The shell over a fake engine with every page there is: the engine's own (stand-ins) and the desktop's.
struct Fixture {
    // The engine is declared first, so it exists before the components created on it and is
    // destroyed after them.
    QQmlEngine engine;
    QQuickWindow window;
    harlune::ui::testing::FakeAppModel model;
    harlune::ui::UiExtras extras;
    std::vector<std::unique_ptr<QQmlComponent>> hostPages;
    QQmlComponent shell{&engine};

    Fixture() {
        harlune::ui::setUpEngine(engine);
        harlune::ui::registerStandInPages();
        for (const char* page : {"talk", "models", "speech", "hardware", "voiceServer", "devices"}) {
            auto view = std::make_unique<QQmlComponent>(&engine);
            view->setData(
                "import QtQuick\nimport Harlune.Ui\nItem { property QtObject model; implicitHeight: "
                "head.implicitHeight\n PageHead { id: head; width: parent.width; title: \"Host\" } }\n",
                QUrl(QStringLiteral("qrc:/bench/Host.qml")));
            // The extras get a plain pointer, while hostPages keeps the ownership. Moving the
            // unique_ptr in the next step does not move the component, so the pointer stays valid.
            extras.pages.insert(QString::fromLatin1(page), QVariant::fromValue<QObject*>(view.get()));
            hostPages.push_back(std::move(view));
        }
        model.userValue =
            harlune::User{1, QStringLiteral("Riya Patel"), QStringLiteral("riya"), harlune::Role::owner};
        model.advancedValue = true;
        shell.setData("import QtQuick\nimport Harlune.Ui.Extras\nimport Harlune.Ui.Shell\n"
                      "Item { id: host; property QtObject engineModel; property var hostExtras\n"
                      " anchors.fill: parent; UiExtras.extras: host.hostExtras\n"
                      " Shell { anchors.fill: parent; model: host.engineModel } }\n",
                      QUrl(QStringLiteral("qrc:/bench/ShellBench.qml")));
        // A text that does not compile ends the process here, before an empty window could be
        // timed.
        if (shell.isError())
            qFatal("%s", qPrintable(shell.errorString()));
        window.resize(1320, 800);
        window.show();
    }

    QQuickItem* build() {
        // The model and the extras are set as part of the creation, not assigned afterwards, so
        // the shell is not first completed without them.
        QObject* object = shell.createWithInitialProperties(
            {{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(&model)},
             {QStringLiteral("hostExtras"), QVariant::fromValue<QObject*>(&extras)}});
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item)
            qFatal("%s", qPrintable(shell.errorString()));
        // This sets the visual parent, which the root's anchors.fill needs for its size. It does
        // not pass ownership to the window, so the caller has to give the item to dispose().
        item->setParentItem(window.contentItem());
        return item;
    }

    static void dispose(QQuickItem* item) {
        delete item;
        // Deleting the shell can leave objects marked with deleteLater(), and this frees them
        // before the next build.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

// Building the whole shell and rendering its first frame.
void BM_ShellFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* shell = f.build();
        benchmark::DoNotOptimize(f.window.grabWindow());
        state.PauseTiming();
        Fixture::dispose(shell);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShellFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One switch to the next page (cycling through all of them) and its frame.
void BM_PageSwitch(benchmark::State& state) {
    Fixture& f = fixture();
    QQuickItem* shell = f.build();
    f.window.grabWindow();
    int next = 0;
    for (auto _ : state) {
        f.model.showPage(static_cast<PageId>(next));
        // The cycle runs over the values 0 to PageId::logs, so it reaches the whole enum only
        // while the values have no gaps and logs is the last.
        next = (next + 1) % (int(PageId::logs) + 1);
        benchmark::DoNotOptimize(f.window.grabWindow());
        // The general call goes first, since handling those events may release more items. The
        // second names DeferredDelete because, outside an event loop, the general one leaves such
        // deletions waiting. Both count towards the time of the switch.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Fixture::dispose(shell);
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The figures asked of the shell: the first build from cold, and switches timed one by one with the memory
// they leave behind.
void report() {
    Fixture& f = fixture();
    QElapsedTimer timer;
    timer.start();
    QQuickItem* shell = f.build();
    f.window.grabWindow();
    const double cold = timer.nsecsElapsed() / 1e6;

    const auto switchRound = [&](std::vector<double>& times) {
        for (int i = 0; i < 100; ++i) {
            timer.restart();
            f.model.showPage(static_cast<PageId>(i % (int(PageId::logs) + 1)));
            f.window.grabWindow();
            // What the event loop does after the frame: deliver posted events, delete released items.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The fake engine keeps a record of every call; that is the fake's memory, not the shell's.
        f.model.calls.clear();
    };
    const auto settled = [&] {
        // Collecting garbage comes first, so that what it releases is deleted by the calls below
        // before the memory is read.
        f.engine.collectGarbage();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return residentKiB();
    };
    // The first 100 switches go into a list of their own, so their first-use costs show in the
    // warm-up maximum and not in the percentiles.
    std::vector<double> warm;
    switchRound(warm);
    std::vector<double> times;
    // Caches (glyphs, images, compiled pages) fill in the first rounds; growth after them is a leak.
    for (int round = 0; round < 5; ++round)
        switchRound(times);
    // Samples are taken after 5, 15 and 25 rounds of 100, not counting the warm-up, hence the 500,
    // 1500 and 2500 in the output. The two differences each span 1,000 switches and can be
    // compared directly.
    const long before = settled();
    for (int round = 0; round < 10; ++round)
        switchRound(times);
    const long middle = settled();
    for (int round = 0; round < 10; ++round)
        switchRound(times);
    const long after = settled();
    Fixture::dispose(shell);
    std::sort(times.begin(), times.end());
    std::printf("shell build + first frame (cold): %.1f ms\n", cold);
    std::printf("page switch over %zu switches: median %.2f ms, p95 %.2f ms, max %.2f ms\n", times.size(),
                times[times.size() / 2], times[times.size() * 95 / 100], times.back());
    std::printf("first 100 switches (warm-up) max %.2f ms\n", *std::max_element(warm.begin(), warm.end()));
    std::printf("resident memory after 500, 1500 and 2500 switches: %ld, %ld, %ld KiB (%+ld, %+ld KiB)\n",
                before, middle, after, middle - before, after - middle);
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
