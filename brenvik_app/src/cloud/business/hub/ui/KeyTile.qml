import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A list row that the keyboard reaches too: Tab stops on it, Return or Space taps it.
Tile {
    id: root
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Keys.onReturnPressed: if (typeof root.tap === "function") root.tap()
    Keys.onSpacePressed: if (typeof root.tap === "function") root.tap()

    Rectangle {
        anchors.fill: parent
        visible: root.activeFocus
        color: "transparent"
        radius: 6
        border.width: 2
        border.color: Theme.accent.accentFocus
    }
}
