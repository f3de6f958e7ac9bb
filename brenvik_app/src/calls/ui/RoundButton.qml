import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// A circular button of the call screen with its label under it, one accessible button with the label. A
// plain one is white while toggled and faint otherwise, and tells its toggled state; a coloured one (hang up)
// has a white icon and no toggled state.
AbstractButton {
    id: root
    property string iconName: ""
    property string label: ""
    property bool toggled: false
    // The icon is struck through (a muted microphone, a camera that is off).
    property bool crossed: false
    property color colour: "transparent"
    readonly property bool coloured: root.colour.a > 0
    property real size: 64
    readonly property color iconColour: root.coloured || !root.toggled ? "white" : "#10233A"

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(root.size, caption.implicitWidth)
    implicitHeight: root.size + 6 + caption.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.checkable: !root.coloured
    Accessible.checked: !root.coloured && root.toggled

    background: null
    contentItem: Item {
        Rectangle {
            id: circle
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.size
            height: root.size
            radius: root.size / 2
            color: root.coloured ? root.colour : root.toggled ? "white" : Qt.rgba(1, 1, 1, 0.14)
            opacity: root.down ? 0.8 : 1
            border.width: root.visualFocus ? 3 : 0
            border.color: Theme.accent.accentFocus

            Icon {
                anchors.centerIn: parent
                name: root.iconName
                size: root.size * 0.45
                color: root.iconColour
            }
            Rectangle {
                visible: root.crossed
                anchors.centerIn: parent
                width: root.size * 0.55
                height: 2.5
                radius: 1
                rotation: -45
                color: root.iconColour
            }
        }
        Text {
            id: caption
            anchors.top: circle.bottom
            anchors.topMargin: 6
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.label
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            Accessible.ignored: true
        }
    }
}
