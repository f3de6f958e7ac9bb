import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Rewards

// The receipt of the last confirmed sale, kept with the till receipt.
Panel {
    id: root
    objectName: "sale-receipt"
    property BusinessRewardsPageState page: null
    Layout.fillWidth: true

    ColumnLayout {
        spacing: 6
        Text {
            objectName: "sale-receipt-title"
            Layout.fillWidth: true
            text: root.page.receiptTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(16)
        }
        Text {
            objectName: "sale-receipt-amount"
            Layout.fillWidth: true
            text: root.page.receiptAmount
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Repeater {
            model: root.page.receiptFreeItems
            delegate: Text {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
        }
        Muted {
            Layout.fillWidth: true
            text: root.page.words.confirmed || ""
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            size: 13
        }
    }
}
