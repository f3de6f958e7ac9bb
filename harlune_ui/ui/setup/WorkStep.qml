import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// The template's questions about how the business works, then the delivery block when no feature asks it.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    spacing: 14

    Repeater {
        model: root.steps.workRows
        QuestionRow {
            required property var modelData
            Layout.fillWidth: true
            steps: root.steps
            row: modelData
        }
    }
    ColumnLayout {
        visible: root.steps.deliveryBlock
        Layout.fillWidth: true
        Layout.topMargin: root.steps.workRows.length > 0 ? 8 : 0
        spacing: 10
        Text {
            text: "Delivery and collection"
            color: Theme.colors.ink
            font: Theme.titleFont(16)
        }
        Muted {
            Layout.fillWidth: true
            size: 12
            text: "Leave the delivery ones empty if you don\u2019t deliver."
        }
        Repeater {
            model: root.steps.deliveryRows
            QuestionRow {
                required property var modelData
                Layout.fillWidth: true
                steps: root.steps
                row: modelData
            }
        }
    }
}
