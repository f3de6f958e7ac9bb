#pragma once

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

// One view of a benchmark: a shown window of the given size and a component over one root item whose
// property `source` is the view's model, so each measured build makes the whole view afresh.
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

// The main of a view benchmark: offscreen unless a display is asked for, software drawing and the Basic style
// as the tests draw; `report` prints the figures the budgets are read from, then the registered benchmarks
// run.
inline int runViewBenchmarks(int argc, char** argv, void (*report)()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    report();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
