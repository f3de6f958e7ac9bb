import QtQuick
import QtQuick.Layouts
import Brenvik.PayInPerson

// How much of a paid part to give back; the field starts with the most.
AmountsDialogFrame {
    id: root
    property RefundAmountDialogState state: null
    bodyKey: "refund-amount-dialog"
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.backLabel : ""
    refuseKey: "refund-back"
    confirmLabel: root.state ? root.state.confirmLabel : ""
    confirmKey: "refund-confirm"
    confirm: () => root.state.confirm()
    Component.onCompleted: if (root.state) field.input.text = root.state.amount.text

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    AmountsField {
        id: field
        Layout.fillWidth: true
        key: "refund-amount"
        label: root.state ? root.state.label : ""
        help: root.state ? root.state.help : ""
        prefix: root.state ? root.state.prefix : ""
        error: root.state ? root.state.error : ""
        inputHints: Qt.ImhFormattedNumbersOnly
        onEdited: root.state.amount.text = field.input.text
    }
}
