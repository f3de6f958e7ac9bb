import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A server's stored tools: a header that opens and closes the list, then one tile per tool.
ColumnLayout {
    id: root
    property var server: ({})
    property var page: null
    property var words: ({})
    spacing: 0

    Rectangle {
        objectName: "tools-toggle-" + root.server.id
        Layout.fillWidth: true
        implicitHeight: header.implicitHeight + 16
        color: "transparent"
        border.width: 0
        Accessible.role: Accessible.Button
        Accessible.name: root.server.toolHeader
        activeFocusOnTab: true
        Keys.onSpacePressed: root.page.toggleTools(root.server.id)
        Keys.onReturnPressed: root.page.toggleTools(root.server.id)
        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: Theme.colors.lineColor
        }
        RowLayout {
            id: header
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 6
            Icon {
                name: root.server.open ? "expand_less" : "expand"
                size: 18
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                text: root.server.toolHeader
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.Medium
            }
            Item {
                Layout.fillWidth: true
            }
            Muted {
                horizontalAlignment: Text.AlignLeft
                text: root.server.toolCounts
                wrapMode: Text.NoWrap
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.page.toggleTools(root.server.id)
        }
    }

    // One row per tool; the kit's tile has no monospaced title, so the row is drawn here the same way.
    Repeater {
        model: root.server.open ? root.server.tools : []
        Item {
            id: tile
            required property var modelData
            required property int index
            readonly property bool last: index === root.server.tools.length - 1
            objectName: "tool-" + root.server.id + "-" + index
            Layout.fillWidth: true
            implicitHeight: toolRow.implicitHeight + 20 + (tile.last ? 0 : 1)
            RowLayout {
                id: toolRow
                x: 4
                y: 10
                width: tile.width - 8
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Mono {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        size: 12.5
                        font.weight: Font.Medium
                        maximumLineCount: 1
                        text: tile.modelData.title
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        visible: text !== ""
                        maximumLineCount: 3
                        text: tile.modelData.description
                    }
                }
                Pill {
                    Layout.alignment: Qt.AlignVCenter
                    label: tile.modelData.readOnly ? root.words.readOnly : root.words.asksFirst
                    tone: tile.modelData.readOnly ? "green" : "amber"
                }
            }
            Rectangle {
                visible: !tile.last
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.lineColor
            }
        }
    }
}
