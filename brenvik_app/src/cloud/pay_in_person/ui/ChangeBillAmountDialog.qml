import QtQuick
import QtQuick.Layouts
import Brenvik.PayInPerson

// The new amount due, and why when it is lower: the reason field comes and goes with the typed amount, as
// the state says. "Save" and the enter key in either field save.
AmountsDialogFrame {
    id: root
    property ChangeBillAmountDialogState state: null
    bodyKey: "bill-amount-dialog"
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "bill-amount-cancel"
    confirmLabel: root.state ? root.state.saveLabel : ""
    confirmKey: "bill-save-amount"
    confirm: () => root.state.save()
    Component.onCompleted: if (root.state) amount.input.text = root.state.amount.text
    onOpened: amount.input.forceActiveFocus()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    AmountsField {
        id: amount
        Layout.fillWidth: true
        key: "bill-new-amount"
        label: root.state ? root.state.amountLabel : ""
        prefix: root.state ? root.state.prefix : ""
        error: root.state ? root.state.amountError : ""
        inputHints: Qt.ImhFormattedNumbersOnly
        onEdited: root.state.amount.text = amount.input.text
        onAccepted: root.state.save()
    }
    AmountsReasonField {
        id: reason
        Layout.fillWidth: true
        Layout.topMargin: 16
        visible: root.state !== null && root.state.asksReason
        key: "bill-change-reason"
        wording: root.wording
        label: root.state ? root.state.reasonLabel : ""
        error: root.state ? root.state.reasonError : ""
        maxLength: root.state ? root.state.reasonLimit : 600
        counted: root.state !== null && root.state.reasonCounted
        submitsOnEnter: true
        onEdited: root.state.reason.text = reason.input.text
        onSubmitted: root.state.save()
    }
}
