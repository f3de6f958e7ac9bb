import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls

// Listen, take over, hand back, mute, end, and on voice test calls speak as the caller: drawn from the call
// monitor, every press goes to it.
Flow {
    id: root
    property var model: null
    property string room: ""
    objectName: "call-controls-" + root.room
    spacing: 8

    CallControlsModel {
        id: controls
        model: root.model
        room: root.room
    }

    Repeater {
        model: controls.items
        Loader {
            required property var modelData
            readonly property var entry: modelData
            width: entry.type === "notice" ? root.width : implicitWidth
            sourceComponent: entry.type === "button" ? buttonPiece
                           : entry.type === "level" ? levelPiece
                           : entry.type === "notice" ? noticePiece
                           : textPiece
        }
    }

    Component {
        id: buttonPiece
        Btn {
            objectName: "call-" + parent.entry.action + "-" + root.room
            small: true
            kind: parent.entry.kind
            iconName: parent.entry.icon
            label: parent.entry.label
            press: parent.entry.enabled ? (() => controls.press(parent.entry.action)) : null
        }
    }
    Component {
        id: textPiece
        Muted {
            objectName: parent.entry.type === "status" ? "call-status-" + root.room : "call-text-" + root.room
            height: 30
            verticalAlignment: Text.AlignVCenter
            size: 12
            text: parent.entry.label
            wrapMode: Text.NoWrap
        }
    }
    Component {
        id: levelPiece
        LiveLevel {
            height: 30
            lit: controls.litBars
            muted: controls.muted
        }
    }
    Component {
        id: noticePiece
        Rectangle {
            objectName: "call-notice"
            width: parent.width
            implicitHeight: noticeRow.implicitHeight + 16
            radius: 8
            color: Theme.colors.amberSoft
            RowLayout {
                id: noticeRow
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 8
                Icon {
                    name: "timer"
                    size: 18
                    color: Theme.colors.amberInk
                }
                Text {
                    Layout.fillWidth: true
                    text: noticeRow.parent.parent.entry.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.amberInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
