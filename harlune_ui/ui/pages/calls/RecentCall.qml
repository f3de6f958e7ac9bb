import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls

// A conversation that ended: a row that opens to the whole transcript.
ColumnLayout {
    id: root
    property var call: ({})
    property var copy: null
    property bool expanded: false
    objectName: "recent-call"
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        TapHandler {
            onTapped: root.expanded = !root.expanded
        }
        Icon {
            name: root.expanded ? "expand_less" : "expand"
            size: 18
            color: Theme.colors.inkMuted
        }
        Muted {
            objectName: "recent-call-title"
            Layout.maximumWidth: 200
            mono: true
            text: root.call.title || ""
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
        }
        Text {
            objectName: "recent-call-words"
            Layout.fillWidth: true
            text: root.call.firstWords || ""
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Muted {
            objectName: "recent-call-ended"
            text: root.call.ended || ""
            wrapMode: Text.NoWrap
        }
        Btn {
            objectName: "copy-recent"
            kind: "ghost"
            small: true
            iconName: "content_copy"
            Accessible.name: "Copy conversation"
            ToolTip.visible: hovered
            ToolTip.text: "Copy conversation"
            press: () => root.copy()
        }
    }
    Repeater {
        model: root.expanded ? (root.call.bubbles || []) : []
        LiveBubble {
            required property var modelData
            Layout.fillWidth: true
            bubble: modelData
        }
    }
}
