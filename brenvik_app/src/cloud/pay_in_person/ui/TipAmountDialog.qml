import QtQuick
import QtQuick.Layouts
import Brenvik.PayInPerson

// The custom tip: one amount field; "Add" answers through the state, which keeps the field's error.
AmountsDialogFrame {
    id: root
    property TipAmountDialogState state: null
    bodyKey: "tip-amount-dialog"
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "tip-cancel"
    confirmLabel: root.state ? root.state.addLabel : ""
    confirmKey: "tip-ok"
    confirm: () => root.state.add()
    onOpened: field.input.forceActiveFocus()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    AmountsField {
        id: field
        Layout.fillWidth: true
        key: "tip-amount"
        prefix: root.state ? root.state.prefix : ""
        error: root.state ? root.state.error : ""
        inputHints: Qt.ImhFormattedNumbersOnly
        onEdited: root.state.amount.text = field.input.text
    }
}
