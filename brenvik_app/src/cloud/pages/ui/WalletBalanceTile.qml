import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One balance: the asset's label, the amount, and its notes.
ColumnLayout {
    id: root
    property string label: ""
    property string value: ""
    property var notes: []
    spacing: 2

    Muted {
        size: 13
        text: root.label
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        objectName: "tile-value"
        text: root.value
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(26)
    }
    Repeater {
        model: root.notes
        delegate: Muted {
            required property string modelData
            size: 12.5
            text: modelData
            horizontalAlignment: Text.AlignLeft
        }
    }
}
