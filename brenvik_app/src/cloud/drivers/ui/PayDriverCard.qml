import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One driver's day: the name, the total, what it is made of, then each shift and each drop.
Rectangle {
    id: root
    property var card: ({})
    objectName: "pay-card-" + (root.card.name || "")
    implicitHeight: lines.implicitHeight + 24
    radius: 8
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor

    component CardLine: Text {
        Layout.fillWidth: true
        // Set, so the right-to-left layout turns it round whatever the line's own language.
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    ColumnLayout {
        id: lines
        x: 12
        y: 12
        width: root.width - 24
        spacing: 4
        CardLine {
            text: root.card.name || ""
            font.weight: Font.DemiBold
        }
        CardLine {
            objectName: root.card.totalKey || ""
            text: root.card.total || ""
            font.pointSize: 22 * Theme.pt
            font.bold: true
        }
        CardLine {
            text: root.card.summary || ""
        }
        CardLine {
            visible: text !== ""
            text: root.card.split || ""
        }
        CardLine {
            visible: text !== ""
            text: root.card.review || ""
            color: Theme.colors.redInk
        }
        Repeater {
            model: root.card.shifts || []
            CardLine {
                required property string modelData
                text: modelData
                color: Theme.colors.inkMuted
            }
        }
        Repeater {
            model: root.card.drops || []
            CardLine {
                required property string modelData
                text: modelData
                color: Theme.colors.inkMuted
            }
        }
    }
}
