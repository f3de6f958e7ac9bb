#pragma once

// What the program shows before any page, for the first-frame benchmarks: its window, with a small view of
// Qt Quick Controls and Layouts and text in the theme's fonts (as the mode chooser's). In the program a page
// is never the first thing a process shows, so the process-wide first-use costs (fontconfig at the first
// text, the Controls style and Layouts plug-ins, the window's backing store and the scene graph's first
// frame) are the start-up's, not the page's. It imports none of the pages' modules, which stay cold.
//
// FIRST_FRAME_COLD_PROCESS=1 in the environment leaves it out, so the cold figure is that of a page shown
// first in a new process.

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <memory>
#include <stdexcept>
#include <string>

namespace harlune::ui::bench {

inline bool showsProgramWindowFirst() {
    return qEnvironmentVariableIntValue("FIRST_FRAME_COLD_PROCESS") == 0;
}

// What the benchmarks print beside their cold figure.
inline const char* coldMeaning() {
    return showsProgramWindowFirst()
               ? "cold: first showing of the page in a process that has shown its window"
               : "cold: first showing in a new process (FIRST_FRAME_COLD_PROCESS=1)";
}

// Shows the program's first view in `window` over `engine` (set up by setUpEngine) to a grabbed frame, then
// drops it; the window stays shown. Does nothing with FIRST_FRAME_COLD_PROCESS=1. Throws when the view does
// not build.
inline void showProgramWindowFirst(QQmlEngine& engine, QQuickWindow& window) {
    if (!showsProgramWindowFirst())
        return;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme

Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: 480
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: "How do you want to use Brenvik?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(28)
        }
        Text {
            Layout.fillWidth: true
            text: "You can change this later in Settings."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
        }
        Button {
            text: "Continue"
        }
    }
}
)",
                      QUrl(QStringLiteral("qrc:/bench/ProgramWindow.qml")));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
    if (!view)
        throw std::runtime_error("the program's window view: " + component.errorString().toStdString());
    if (!window.isVisible())
        window.show();
    view->setParentItem(window.contentItem());
    view->setSize(window.size());
    window.grabWindow();
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace harlune::ui::bench
