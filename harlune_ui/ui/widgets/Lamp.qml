import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A status dot: "on", "ring", "off" or "err"; a ringing lamp blinks unless motion is reduced.
Item {
    id: root
    property string lampState: "off"
    readonly property alias blinking: clock.blinking
    implicitWidth: 8
    implicitHeight: 8
    opacity: clock.opacity

    LampClock {
        id: clock
        state: root.visible ? root.lampState : "off"
        reducedMotion: Theme.reducedMotion
    }
    Rectangle {
        objectName: "lamp-glow"
        anchors.centerIn: parent
        width: 14
        height: 14
        radius: 7
        color: Kit.lampGlow(root.lampState)
    }
    Rectangle {
        objectName: "lamp-dot"
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: Kit.lampColor(root.lampState)
    }
}
