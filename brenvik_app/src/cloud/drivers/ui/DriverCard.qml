import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One driver's card on the drivers page: a dot of the driver's colour, the name, the unread badge (none at
// 0) and a chevron, then the status line, the summary and the arrival times. A tap opens the driver.
Rectangle {
    id: card
    required property var row
    signal opened(string id, string name)
    objectName: "driver-" + card.row.driverId
    implicitHeight: content.implicitHeight + 24
    radius: 10
    color: Theme.colors.surface
    border.color: Theme.colors.lineColor

    ColumnLayout {
        id: content
        x: 12
        y: 12
        width: card.width - 24
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                width: 12
                height: 12
                radius: 6
                color: card.row.colour
            }
            Text {
                Layout.fillWidth: true
                text: card.row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(16)
            }
            Row {
                objectName: "driver-unread-" + card.row.driverId
                visible: card.row.unreadText !== ""
                spacing: 4
                Icon {
                    name: "chat_bubble_outline"
                    size: 18
                }
                Rectangle {
                    width: Math.max(20, badge.implicitWidth + 10)
                    height: 20
                    radius: 10
                    color: Theme.colors.redInk
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: card.row.unreadText
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 12
                        font.bold: true
                    }
                }
            }
            Icon {
                name: card.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                size: 18
                color: Theme.colors.inkMuted
            }
        }
        Muted {
            Layout.fillWidth: true
            text: card.row.statusLine
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "driver-deliveries-" + card.row.driverId
            Layout.fillWidth: true
            text: card.row.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
        }
        Repeater {
            model: card.row.etaLines
            delegate: Text {
                required property string modelData
                required property int index
                objectName: "driver-eta-" + card.row.driverId + "-" + index
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
            }
        }
    }

    TapHandler {
        onTapped: card.opened(card.row.driverId, card.row.name)
    }
}
