import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The business's refund policy in three steps: each step on one side and what the customer gets back, in
// bold, on the other.
ColumnLayout {
    id: root
    property int whilePreparingPercent: 0
    property string wording: "en"
    readonly property RefundStepsState state: RefundStepsState {
        whilePreparingPercent: root.whilePreparingPercent
        wording: root.wording
    }
    spacing: 6
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: root.state.rows
        delegate: RowLayout {
            required property var modelData
            Layout.fillWidth: true
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: modelData.step
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Eliding also keeps the Persian fallback font shaped.
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Text {
                objectName: modelData.key
                text: modelData.refund
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignRight
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.Bold
            }
        }
    }
}
