// The backups page offscreen with 1,000 backups: the time from handing it the list to its first frame
// (goal: within 50 ms). Not run by the tests.
//
//     build/brenvik_app/src/cloud/settings/ui/brenvik_backups_page_bench

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/backups/backups_page.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace brenvik;

Json thousandBackups() {
    Json backups = Json::array();
    const char* kinds[] = {"daily", "manual", "pre_restore"};
    for (int i = 0; i < 1000; ++i)
        backups.push_back(Json{{"id", "bk_" + std::to_string(i)},
                               {"kind", kinds[i % 3]},
                               {"state", i % 50 == 0 ? "failed" : "stored"},
                               {"createdAt", "2026-05-01T03:00:00Z"},
                               {"expiresAt", "2026-05-15T03:00:00Z"},
                               {"sizeBytes", 1000LL * 1000 * (i + 1)},
                               {"error", "Disk full"}});
    return Json{{"entitled", true}, {"via", "addon"}, {"retentionDays", 14}, {"backups", std::move(backups)}};
}

struct ShownPage {
    ShownPage() {
        harlune::ui::setUpEngine(engine);
        window.resize(1000, 1100);
        window.show();
    }

    void show(const Backups& backups) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenvik.Settings\nItem { anchors.fill: parent; "
                          "BackupsPage { width: parent.width; wording: \"en\" } }",
                          QUrl(QStringLiteral("qrc:/bench/BackupsPageBench.qml")));
        holder.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!holder)
            throw std::runtime_error(component.errorString().toStdString());
        holder->setParentItem(window.contentItem());
        holder->setSize(window.size());
        auto* state = holder->findChild<BackupsPageState*>();
        if (!state)
            throw std::runtime_error("no page state");
        state->showLoaded(backups);
        window.grabWindow();
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> holder;
};

void firstFrame(benchmark::State& state) {
    const Backups backups = Backups::fromJson(thousandBackups());
    ShownPage page;
    double slowest = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        page.show(backups);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        slowest = std::max(slowest, ms);
        state.SetIterationTime(ms / 1000);
        page.holder.reset();
    }
    state.counters["slowest_ms"] = slowest;
    std::printf("backups page, 1000 backups: slowest first frame %.1f ms (goal 50 ms)\n", slowest);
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
