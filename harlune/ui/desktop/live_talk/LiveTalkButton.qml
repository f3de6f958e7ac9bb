import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The round start / end button: amber with a sound wave while idle, a progress ring while starting, red with
// an end-call icon while live, glowing brighter while the agent speaks.
T.AbstractButton {
    id: root
    property QtObject talk: null
    readonly property bool live: root.talk !== null && root.talk.live
    readonly property bool busy: root.talk !== null && root.talk.starting
    readonly property bool speaking: root.talk !== null && root.talk.agentSpeaking
    implicitWidth: 104 + 2 * 16
    implicitHeight: 104 + 2 * 16
    enabled: !root.busy
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.talk ? root.talk.buttonLabel : ""
    onClicked: root.talk.press()

    background: Item {
        Rectangle {
            id: glow
            objectName: "live-talk-glow"
            readonly property real spread: root.speaking ? 16 : 10
            anchors.centerIn: parent
            width: 104 + 2 * spread
            height: width
            radius: width / 2
            visible: root.live
            color: Qt.rgba(0xF2 / 255, 0xA9 / 255, 0x3B / 255, root.speaking ? 0.45 : 0.2)
            Behavior on width { NumberAnimation { duration: 250 } }
            Behavior on color { ColorAnimation { duration: 250 } }
        }
        Rectangle {
            objectName: "live-talk-circle"
            anchors.centerIn: parent
            width: 104
            height: 104
            radius: 52
            color: root.live ? "#E5484D" : root.busy ? "transparent" : "#F2A93B"
            opacity: root.down ? 0.85 : 1
            Behavior on color { ColorAnimation { duration: 250 } }
        }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            visible: !root.busy
            name: root.live ? "call_end" : "graphic_eq"
            size: 40
            color: root.live ? "#FFFFFF" : "#10233A"
        }
        Spinner {
            objectName: "live-talk-progress"
            anchors.centerIn: parent
            visible: root.busy
            size: 104
            stroke: 3
            color: "#10233A"
        }
    }
}
