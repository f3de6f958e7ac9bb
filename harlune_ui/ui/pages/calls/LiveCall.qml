import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls

// One live call: who, what is happening, its controls and its words so far, the newest at the bottom.
Rectangle {
    id: root
    property var call: ({})
    property var appModel: null
    property var owner: null
    objectName: "live-call-" + (root.call.room || "")
    color: "transparent"
    radius: 8
    border.width: 1
    border.color: Theme.colors.lineColor
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Muted {
                objectName: "live-call-title"
                Layout.maximumWidth: 260
                mono: true
                text: root.call.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
            }
            Pill {
                visible: root.call.testCall === true
                label: "test call"
            }
            Item {
                Layout.fillWidth: true
            }
            Btn {
                objectName: "caller-history-" + (root.call.room || "")
                visible: root.call.callerHistory === true
                kind: "ghost"
                small: true
                iconName: "history"
                label: "Caller history"
                press: () => root.owner.callerHistory(root.call.title)
            }
            Muted {
                objectName: "live-call-status"
                text: root.call.status || ""
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
            }
            Btn {
                objectName: "copy-live-" + (root.call.room || "")
                visible: (root.call.lineCount || 0) > 0
                kind: "ghost"
                small: true
                iconName: "content_copy"
                Accessible.name: "Copy conversation"
                ToolTip.visible: hovered
                ToolTip.text: "Copy conversation"
                press: () => root.owner.copyLive(root.call.room)
            }
        }
        CallControls {
            Layout.fillWidth: true
            model: root.appModel
            room: root.call.room || ""
        }
        Muted {
            objectName: "live-call-waiting"
            visible: (root.call.lineCount || 0) === 0
            Layout.fillWidth: true
            text: root.call.waiting || ""
        }
        ListView {
            id: words
            objectName: "live-call-lines"
            visible: count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 300)
            clip: true
            spacing: 8
            // Built newest first and laid out from the bottom up: the newest line stays in view.
            verticalLayoutDirection: ListView.BottomToTop
            model: root.call.lines || null
            delegate: LiveBubble {
                required property var item
                width: words.width
                bubble: item
            }
        }
    }
}
