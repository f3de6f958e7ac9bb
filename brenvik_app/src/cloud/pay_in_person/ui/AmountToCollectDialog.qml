import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.PayInPerson

// "Amount to collect": what the customer owes on an order without a total. "Collect" answers the pence once
// the amount reads and the box is ticked; "Back", Escape and a tap outside answer nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property var answer: undefined
    readonly property alias state: amountState
    objectName: "amount-to-collect-dialog"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    padding: 24
    title: amountState.words.orderBillAmountTitle
    onOpened: amountField.forceActiveFocus()
    onClosed: if (root.reply) root.reply.give(root.answer)

    AmountToCollectDialogState {
        id: amountState
        wording: root.wording
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        leftPadding: 24
        rightPadding: 24
        topPadding: 20
        text: root.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Column {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 14
        Text {
            width: root.availableWidth
            text: amountState.words.orderBillAmountBody
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            wrapMode: Text.Wrap
        }
        // Amounts read left to right in both languages.
        Row {
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            width: root.availableWidth
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "£ "
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 16 * Theme.pt
            }
            TextField {
                id: amountField
                objectName: "collect-amount"
                width: parent.width - 30
                text: amountState.amount
                horizontalAlignment: TextInput.AlignLeft
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 16 * Theme.pt
                Accessible.name: root.title
                onTextEdited: {
                    const caret = amountField.cursorPosition
                    const before = amountField.text.length
                    amountState.amount = amountField.text
                    // The field shows what was kept, its caret where the typing left it.
                    if (amountField.text !== amountState.amount) {
                        amountField.text = amountState.amount
                        amountField.cursorPosition = Math.max(0, caret - (before - amountState.amount.length))
                    }
                }
                onAccepted: if (amountState.canCollect) collectButton.press()
            }
        }
        CheckBox {
            objectName: "collect-confirm"
            width: root.availableWidth
            checked: amountState.confirmed
            text: amountState.words.orderBillAmountConfirm
            font.family: Theme.plex
            onToggled: amountState.confirmed = checked
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Btn {
                objectName: "collect-back"
                label: amountState.words.orderBillBack
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                id: collectButton
                objectName: "collect-ok"
                label: amountState.words.orderBillAmountCollect
                kind: "primary"
                press: amountState.canCollect ? () => {
                    root.answer = amountState.collect()
                    root.close()
                } : null
            }
        }
    }
}
