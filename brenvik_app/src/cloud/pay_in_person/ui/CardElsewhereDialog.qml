import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Brenvik.PayInPerson

// Before a card taken on the business's own terminal is recorded: true only on "It was approved".
AmountsDialogFrame {
    id: root
    property CardElsewhereDialogState state: null
    bodyKey: "elsewhere-dialog"
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.backLabel : ""
    refuseKey: "elsewhere-back"
    confirmLabel: root.state ? root.state.confirmLabel : ""
    confirmKey: "elsewhere-confirm"
    confirm: () => root.state.confirm()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    Muted {
        objectName: "elsewhere-text"
        Layout.fillWidth: true
        size: 14
        lineHeight: 1.4
        horizontalAlignment: Text.AlignLeft
        text: root.state ? root.state.text : ""
    }
}
