import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// What the AI was used for: one row per purpose with its label, its use count and its amount at the end.
// The rows come worded from C++ ("label", "uses", "amount").
ColumnLayout {
    id: root
    property var rows: []
    spacing: 0

    Repeater {
        model: root.rows
        delegate: RowLayout {
            id: line
            required property var modelData
            required property int index
            objectName: "ai-purpose-" + line.index
            Layout.fillWidth: true
            Layout.topMargin: 3
            Layout.bottomMargin: 3
            spacing: 0
            Text {
                objectName: "ai-purpose-label-" + line.index
                Layout.fillWidth: true
                text: line.modelData.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Muted {
                objectName: "ai-purpose-uses-" + line.index
                size: 12.5
                text: line.modelData.uses
                textFormat: Text.PlainText
            }
            Text {
                objectName: "ai-purpose-amount-" + line.index
                Layout.leftMargin: 12
                // A 90-point column, wider only for a text that would not fit.
                Layout.preferredWidth: Math.max(90, implicitWidth)
                text: line.modelData.amount
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
        }
    }
}
