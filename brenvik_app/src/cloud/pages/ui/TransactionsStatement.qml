import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The owner's panel of what the platform charged: VAT, past minimum statements and invoices with receipts.
Panel {
    id: root
    property var view: ({})
    property var words: ({})
    property QtObject pageState: null

    ColumnLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: root.words.brenvikTitle || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Muted {
            objectName: "tx-vat"
            visible: text !== ""
            size: 13
            text: root.view.vat || ""
        }
        Repeater {
            model: root.view.past || []
            Muted {
                required property var modelData
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: modelData
            }
        }
        Muted {
            objectName: "tx-nothing"
            visible: root.view.nothingYet === true
            size: 14
            text: root.words.nothingYet || ""
        }
        Muted {
            objectName: "tx-incomplete"
            visible: root.view.incomplete === true
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.words.incomplete || ""
        }
        Repeater {
            model: root.view.invoices || []
            RowLayout {
                required property var modelData
                required property int index
                objectName: "tx-invoice-" + index
                Layout.fillWidth: true
                spacing: 10
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: modelData.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Muted {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: modelData.detail
                    }
                }
                Pill {
                    label: modelData.chip
                    tone: modelData.tone
                }
                Btn {
                    objectName: "tx-receipt-" + index
                    visible: modelData.url !== ""
                    small: true
                    iconName: "receipt_long"
                    Accessible.name: root.words.receipt || ""
                    press: () => root.pageState.openReceipt(modelData.url)
                }
            }
        }
    }
}
