import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// An expanding section of the staff tips pages: a title and a muted line that open and close it, closed at
// first; its own open state, apart from the page's.
ColumnLayout {
    id: root
    property string title: ""
    property string line: ""
    property bool open: false
    default property alias content: body.data
    spacing: 6

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: head.implicitHeight + 16
        radius: 8
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        ColumnLayout {
            id: head
            x: 12
            y: 8
            width: parent.width - 24
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: (root.open ? "▾ " : "▸ ") + root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                Layout.fillWidth: true
                visible: root.line !== ""
                text: root.line
                horizontalAlignment: Text.AlignLeft
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.open = !root.open
        }
    }
    ColumnLayout {
        id: body
        visible: root.open
        Layout.fillWidth: true
        Layout.leftMargin: 12
        spacing: 6
    }
}
