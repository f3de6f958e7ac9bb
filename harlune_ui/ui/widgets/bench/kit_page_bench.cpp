/*
 * Measures how long a page of kit components takes to build, once on its own and once with a
 * rendered frame. The QML source is assembled as text and compiled a single time in the fixture,
 * so the timed loops only instantiate it. Each iteration creates a page, puts it in the shared
 * window, forces the result to be used, and then destroys the page with the clock paused.
 */
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

namespace {

// A page of 100 kit components: five of each of twenty kinds.
QByteArray kitPage() {
    // Each entry must be a complete QML object on its own, since it is pasted unchanged into the
    // Column. There, parent.width resolves to the Column's 1000.
    const QStringList kinds = {
        R"(Eyebrow { text: "Today" })",
        R"(Muted { width: parent.width; text: "Answers calls while you work." })",
        R"(Mono { text: "+44 20 7946 0000" })",
        R"(Pill { label: "Live"; tone: "green"; lampState: "on" })",
        R"(Panel { width: parent.width; Text { text: "Card" } })",
        R"(Section { width: parent.width; title: "Lines"; Tile { title: "Main" } })",
        R"(Tile { width: parent.width; title: "Main line"; subtitle: "Ready"; trailing: Component { Pill { label: "On" } } })",
        R"(InfoActions { width: parent.width; info: Component { Text { text: "Info" } } actions: Component { Btn { label: "Go"; press: () => {} } } })",
        R"(LogoBox { icon: "store"; highlighted: true })",
        R"(Btn { label: "Save"; kind: "primary"; press: () => {} })",
        R"(PageHead { width: parent.width; title: "Calls"; subtitle: "Today"; Btn { label: "New"; press: () => {} } })",
        R"(Field { width: parent.width; label: "Name"; hint: "Shown to callers"; TextInputField { text: "Dana" } })",
        R"(SwitchRow { width: parent.width; label: "Record calls"; value: true; change: v => {} })",
        R"(Dropdown { width: 240; value: "a"; items: [{value: "a", label: "A"}, {value: "b", label: "B"}]; change: v => {} })",
        R"(Segmented { value: "d"; items: [{value: "d", label: "Day"}, {value: "w", label: "Week"}]; change: v => {} })",
        R"(Meter { width: parent.width; value: 0.4 })",
        R"(KV { width: parent.width; rows: [{label: "Name", value: "Dana"}] })",
        R"(EmptyState { width: parent.width; title: "No calls"; text: "Calls show here." })",
        R"(Lamp { lampState: "ring" })",
        R"(PasswordField { width: 240 })",
    };
    QString body;
    // Goes through the whole list five times, so equal kinds are spread over the page instead of
    // grouped: 5 times 20 gives 100 top-level components.
    for (int copy = 0; copy < 5; ++copy) {
        for (const QString& kind : kinds)
            body += QStringLiteral("  ") + kind + u'\n';
    }
    return QStringLiteral("import QtQuick\nimport Harlune.Ui\nColumn {\n  width: 1000\n%1}\n")
        .arg(body)
        .toUtf8();
}

// Member order matters: the component is built with a pointer to the engine, so the engine must be
// declared before it. Destruction runs in reverse, which removes the component while its engine
// still exists.
struct Fixture {
    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent component{&engine};
    Fixture() {
        // The engine is set up before setData(), because compiling the source already has to
        // resolve its Harlune.Ui import.
        harlune::ui::setUpEngine(engine);
        component.setData(kitPage(), QUrl(QStringLiteral("qrc:/bench/KitPage.qml")));
        // Stops the run on a QML mistake with its error text; otherwise create() would return null
        // and the loops would dereference it.
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        window.resize(1040, 800);
        window.show();
    }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

// Creating the 100 components and laying them out for one frame.
void BM_BuildKitPage(benchmark::State& state) {
    // Fetched ahead of the loop, so building the engine, compiling the page and opening the window
    // are not part of the timing.
    Fixture& f = fixture();
    for (auto _ : state) {
        QObject* page = f.component.create();
        auto* item = qobject_cast<QQuickItem*>(page);
        item->setParentItem(f.window.contentItem());
        // Reading the height and handing it to DoNotOptimize keeps the compiler from dropping the
        // read.
        benchmark::DoNotOptimize(item->implicitHeight());
        state.PauseTiming();
        delete page;
        // Objects released through deleteLater() are only queued. Flushing them while the clock is
        // paused keeps that work out of the next iteration and stops leftovers from piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildKitPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same, plus rendering the first frame with the software renderer.
void BM_BuildAndRenderKitPage(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QObject* page = f.component.create();
        auto* item = qobject_cast<QQuickItem*>(page);
        item->setParentItem(f.window.contentItem());
        // grabWindow() renders the window and returns it as an image before going on, so the
        // measured time also includes producing that image.
        benchmark::DoNotOptimize(f.window.grabWindow());
        state.PauseTiming();
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAndRenderKitPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv);
}
