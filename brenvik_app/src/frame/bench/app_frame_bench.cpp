// The app frame offscreen with 30 menu items and a role scope of 50 places:
//  - first frame: from no view to the first drawn frame of the wide frame (goal: at most 50 ms), in an
//    engine that already showed it once (types and compiled views loaded);
//  - switcher toggles: folding and expanding the place switcher, which must re-create no menu row.
// Not run by the tests.
//
//     build/brenvik_app/src/frame/brenvik_app_frame_bench

#include "brenvik_app/src/frame/frame_scopes.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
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
#include <vector>

namespace {

using namespace brenvik;
using Clock = std::chrono::steady_clock;

constexpr int itemCount = 30;
constexpr int placeCount = 50;

QByteArray frameQml() {
    QByteArray items = "[";
    for (int i = 0; i < itemCount; ++i)
        items +=
            QStringLiteral("{id: \"page%1\", label: \"Page %1\", icon: \"home\", selectedIcon: \"home\"},")
                .arg(i)
                .toUtf8();
    // The comma left after the last item is harmless: a trailing comma in a JavaScript array
    // literal adds no element, so the list has exactly itemCount entries.
    items += "]";
    return "import QtQuick\nimport Brenvik.Frame\n"
           "Item {\n"
           "  width: 1100; height: 760\n"
           "  property alias frame: appFrame\n"
           "  AppFrame {\n"
           "    id: appFrame\n"
           "    anchors.fill: parent\n"
           "    items: " +
           items +
           "\n"
           "    selected: 3\n"
           "    body: Component { Rectangle { color: \"#f4f1ea\" } }\n"
           "  }\n"
           "}\n";
}

// Five places per business, so 50 places make 10 businesses. The first of each five has no
// section: i = 5 gives biz_1 alone, while i = 7 gives biz_1 with 7 % 5 = 2, index 1, "counter".
QList<AppRole> places() {
    QList<AppRole> roles;
    for (int i = 0; i < placeCount; ++i) {
        Workspace workspace;
        workspace.id = QStringLiteral("biz_%1").arg(i / 5);
        workspace.name = QStringLiteral("Business %1").arg(i / 5);
        workspace.role = QStringLiteral("owner");
        std::optional<QString> section;
        if (i % 5)
            section = QStringList{"kitchen", "counter", "waiter", "driver"}[i % 5 - 1];
        roles.append(AppRole{workspace, section});
    }
    return roles;
}

// Depth-first search through the visual children rather than the QObject children; null when no
// item has the name.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Keeps one engine, window and compiled component across runs while show and drop create and
// delete only the frame, so a measured run does not pay for engine setup.
struct FrameView {
    FrameView() {
        harlune::ui::setUpEngine(engine);
        roles.setRoles(places(), places().first());
        window.resize(1100, 760);
        window.show();
        component.setData(frameQml(), QUrl(QStringLiteral("qrc:/bench/AppFrameBench.qml")));
    }
    // The frame has to go first: it uses the role scope, window and engine, which are members
    // destroyed right after this body.
    ~FrameView() { drop(); }

    QQuickItem* show() {
        drop();
        // Creation is split in two so that the role scope and the parent item are in place before
        // completeCreate runs the componentComplete handlers, where the frame's objects may look
        // upwards for them.
        root = qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext()));
        if (!root)
            throw std::runtime_error("the frame did not load: " + component.errorString().toStdString());
        auto* placed = qobject_cast<RoleScopeAttached*>(qmlAttachedPropertiesObject<RoleScope>(root, true));
        placed->setScope(&roles);
        root->setParentItem(window.contentItem());
        component.completeCreate();
        // Grabbing renders synchronously, so the frame has been drawn by the time show returns and
        // a caller's timing includes the drawing.
        window.grabWindow();
        return root;
    }
    void drop() {
        delete root.data();
        // Objects released with deleteLater would otherwise wait for an event loop and outlive
        // this frame into the next run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Valid only between show and drop, as it reads through root: first the alias declared in
    // frameQml, then the frame's own state object.
    QObject* state() const {
        return root->property("frame").value<QObject*>()->property("frameState").value<QObject*>();
    }

    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent component{&engine};
    RoleScope roles;
    QPointer<QQuickItem> root;
};

// Points at main's local FrameView while the benchmarks run, because the registered functions take
// no argument of their own.
FrameView* view = nullptr;
std::vector<double> firstFrames;
int rowsRemade = 0;

double millisOf(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void BM_appFrameFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // Only show is timed. The row check and the teardown come after the clock is read, and the
        // manual time reported below keeps them out of the result.
        const Clock::time_point start = Clock::now();
        QQuickItem* root = view->show();
        const Clock::duration elapsed = Clock::now() - start;
        // page29 is the last of the 30 items, so this name has to follow itemCount.
        if (!findItem(root, QStringLiteral("nav-page29")))
            throw std::runtime_error("the frame drawn lists no last item");
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        firstFrames.push_back(millisOf(elapsed));
        view->drop();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_appFrameFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_switcherToggle(benchmark::State& state) {
    QQuickItem* root = view->show();
    // A guarded pointer turns null when its row is destroyed, so a new row allocated at the same
    // address cannot pass for the old one.
    std::vector<QPointer<QQuickItem>> rows;
    for (int i = 0; i < itemCount; ++i)
        rows.emplace_back(findItem(root, QStringLiteral("nav-page%1").arg(i)));
    QObject* frame = view->state();
    for (auto _ : state) {
        frame->setProperty("accountsOpen", true);
        // Drawing after each change makes the fold and the unfold both take effect; without it the
        // two property writes could cancel out before any layout.
        view->window.grabWindow();
        frame->setProperty("accountsOpen", false);
        view->window.grabWindow();
    }
    for (int i = 0; i < itemCount; ++i) {
        // Counts a row that was destroyed, replaced by another item of the same name, or not found
        // to begin with.
        if (!rows[size_t(i)] || rows[size_t(i)] != findItem(root, QStringLiteral("nav-page%1").arg(i)))
            ++rowsRemade;
    }
    state.counters["rows_remade"] = rowsRemade;
    view->drop();
}
BENCHMARK(BM_switcherToggle)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // Has to precede the QGuiApplication, which picks its platform on construction; a platform set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // Living inside the try block, the window and engine are destroyed before the application
        // object, and also before the handler below runs.
        FrameView made;
        view = &made;
        // Once before measuring: the types and the compiled views are loaded.
        made.show();
        made.drop();
        benchmark::RunSpecifiedBenchmarks();
        view = nullptr;
    } catch (const std::exception& error) {
        view = nullptr;
        std::fprintf(stderr, "brenvik_app_frame_bench: %s\n", error.what());
        return 1;
    }
    std::vector<double> sorted = firstFrames;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty())
        std::printf(
            "first frame, 30 items and 50 places: median %.1f ms, worst %.1f ms (goal: at most 50 ms)\n",
            sorted[sorted.size() / 2], sorted.back());
    std::printf("menu rows re-created by the switcher toggles: %d (goal: 0)\n", rowsRemade);
    benchmark::Shutdown();
    // Only re-created rows fail the run; a first frame slower than the goal is printed but still
    // exits with 0.
    return rowsRemade == 0 ? 0 : 1;
}
