#pragma once

#include "harlune_ui/bench/program_window_warm_up.h"
#include "harlune_ui/theme/engine_setup.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <vector>

// One view of a benchmark: a shown window of the given size and a component over one root item whose
// property `source` is the view's model, so each measured build makes the whole view afresh. The window first
// shows, untimed, what the program shows before any page (program_window_warm_up.h), so a view's first build
// is its first showing in a process that has shown its window.
struct BenchView {
    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent component{&engine};

    // `qml`: the module's import and root item, e.g. "import Harlune.Ui.Builder\nBuilderPage { model:
    // source".
    BenchView(const char* qml, int width, int height) {
        harlune::ui::setUpEngine(engine);
        component.setData(QByteArray("import QtQuick\n") + qml +
                              "; property QtObject source; anchors.fill: parent }\n",
                          QUrl(QStringLiteral("qrc:/bench/BenchView.qml")));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        window.resize(width, height);
        window.show();
        harlune::ui::bench::showProgramWindowFirst(engine, window);
    }

    QQuickItem* build(QObject* source) {
        QObject* object =
            component.createWithInitialProperties({{QStringLiteral("source"), QVariant::fromValue(source)}});
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        return item;
    }

    static void dispose(QQuickItem* item) {
        delete item;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// What the benchmarks of one program share, made on first use. runViewBenchmarks destroys them, newest
// first, while its application still lives: a window or engine left to a function-local static would be
// destroyed after the application and crash in its destructor.
class BenchFixtures {
public:
    template <typename T>
    static T& get() {
        static T* instance = nullptr;
        if (!instance) {
            instance = new T;
            destroyers().push_back([] {
                delete instance;
                instance = nullptr;
            });
        }
        return *instance;
    }

    static void destroyAll() {
        while (!destroyers().empty()) {
            const std::function<void()> destroy = std::move(destroyers().back());
            destroyers().pop_back();
            destroy();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    static std::vector<std::function<void()>>& destroyers() {
        static std::vector<std::function<void()>> list;
        return list;
    }
};

// The main of a view benchmark: offscreen unless a display is asked for, software drawing and the Basic style
// as the tests draw; `report` prints the figures the budgets are read from, then the registered benchmarks
// run; what they made through BenchFixtures goes before the application does.
inline int runViewBenchmarks(int argc, char** argv, void (*report)() = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    std::printf("%s\n", harlune::ui::bench::coldMeaning());
    if (report)
        report();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchFixtures::destroyAll();
    return 0;
}
