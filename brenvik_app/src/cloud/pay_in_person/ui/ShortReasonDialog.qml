import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Brenvik.PayInPerson

// Before a bill is closed with money unpaid: the reason as typed, not checked.
AmountsDialogFrame {
    id: root
    property ShortReasonDialogState state: null
    bodyKey: "short-reason-dialog"
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.backLabel : ""
    refuseKey: "short-back"
    confirmLabel: root.state ? root.state.confirmLabel : ""
    confirmKey: "short-confirm"
    confirm: () => root.state.confirm()
    onOpened: reason.input.forceActiveFocus()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    Muted {
        objectName: "short-reason-line"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        size: 14
        lineHeight: 1.4
        horizontalAlignment: Text.AlignLeft
        text: root.state ? root.state.line : ""
    }
    AmountsReasonField {
        id: reason
        Layout.fillWidth: true
        key: "short-reason"
        wording: root.wording
        maxLength: root.state ? root.state.reasonLimit : 600
        counted: true
        onEdited: root.state.reason.text = reason.input.text
    }
}
