import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// The orange + dot a link is dragged from; it takes every press inside its 44 × 44 area.
MouseArea {
    id: root
    // Moves are measured in this item's pixels (the canvas box), not in canvas units.
    property Item mapTarget: null
    property point last
    signal linkStarted()
    signal linkMoved(real dx, real dy)
    signal linkEnded()
    width: 44
    height: 44
    preventStealing: true
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: "Drag to connect"
    onPressed: mouse => {
        root.last = root.mapToItem(root.mapTarget, mouse.x, mouse.y)
        root.linkStarted()
    }
    onPositionChanged: mouse => {
        if (!root.pressed)
            return
        const p = root.mapToItem(root.mapTarget, mouse.x, mouse.y)
        root.linkMoved(p.x - root.last.x, p.y - root.last.y)
        root.last = p
    }
    onReleased: root.linkEnded()
    onCanceled: root.linkEnded()

    // Made only while hovered: a canvas holds many dots.
    Loader {
        active: root.containsMouse && !root.pressed
        sourceComponent: ToolTip {
            visible: true
            text: "Drag to connect"
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        color: Theme.amber
        border.width: 2
        border.color: "white"
        Icon {
            anchors.centerIn: parent
            name: "add"
            color: "white"
            size: 14
        }
    }
}
