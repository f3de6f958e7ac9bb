import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// Deliveries by order platform over the engine's last 30 days: the title, the note, then one row per
// platform (its counts, and its completed value at the end), or the line that there were none.
Item {
    id: root
    objectName: "platform-report-sheet"
    property PlatformReportState report: null
    // Given by the page host's sheet frame.
    property var hubSheet: null
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        y: 12
        width: root.width
        spacing: 10

        Text {
            objectName: "platform-report-title"
            Layout.fillWidth: true
            text: root.report ? root.report.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(19)
        }
        Muted {
            objectName: "platform-report-note"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.report ? root.report.note : ""
            size: 12.5
        }
        Text {
            objectName: "platform-report-empty"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.report ? root.report.emptyLine : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Repeater {
            model: root.report ? root.report.rows : []
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "platform-row-" + index
                Layout.fillWidth: true
                implicitHeight: rowLine.implicitHeight + 20
                color: "transparent"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.lineColor
                }
                RowLayout {
                    id: rowLine
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "platform-title-" + row.index
                            Layout.fillWidth: true
                            text: row.modelData.platform
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Muted {
                            objectName: "platform-line-" + row.index
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: row.modelData.line
                            size: 12.5
                        }
                    }
                    Text {
                        objectName: "platform-amount-" + row.index
                        visible: text !== ""
                        text: row.modelData.amount
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14.5 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
