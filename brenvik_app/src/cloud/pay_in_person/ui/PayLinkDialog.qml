import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Brenvik.PayInPerson

// The customer's mobile number for a payment link. The state decides what each edit leaves in the field and
// where the caret goes, so a leading 0 or +44 never shows.
AmountsDialogFrame {
    id: root
    property PayLinkDialogState state: null
    bodyKey: "pay-link-dialog"
    preferredWidth: 420
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "pay-link-cancel"
    confirmLabel: root.state ? root.state.sendLabel : ""
    confirmKey: "pay-link-send"
    confirm: () => root.state.send()
    Component.onCompleted: if (root.state) field.input.text = root.state.number
    onOpened: field.input.forceActiveFocus()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    Muted {
        objectName: "pay-link-line"
        Layout.fillWidth: true
        Layout.bottomMargin: 14
        size: 14
        lineHeight: 1.4
        horizontalAlignment: Text.AlignLeft
        text: root.state ? root.state.line : ""
    }
    AmountsField {
        id: field
        Layout.fillWidth: true
        key: "pay-link-number"
        label: root.state ? root.state.label : ""
        help: root.state ? root.state.help : ""
        placeholder: root.state ? root.state.hint : ""
        prefix: root.state ? root.state.prefix : ""
        error: root.state ? root.state.error : ""
        inputHints: Qt.ImhDialableCharactersOnly
        onEdited: {
            root.state.edit(field.input.text, field.input.cursorPosition)
            if (field.input.text !== root.state.number)
                field.input.text = root.state.number
            field.input.cursorPosition = root.state.caret
        }
        onAccepted: root.state.send()
    }
}
