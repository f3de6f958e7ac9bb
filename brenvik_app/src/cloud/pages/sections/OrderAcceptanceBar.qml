import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// Accept or decline an order or booking that waits for the business; declining asks for a reason first.
// While the customer's payment is awaited it shows nothing to answer.
ColumnLayout {
    id: root
    property string keyText: ""
    property bool waiting: false
    property bool busy: false
    property var view: ({})
    // answer(accepted, reason)
    property var answer: null
    property bool asking: false
    spacing: 8
    visible: root.waiting

    RowLayout {
        visible: !root.asking
        spacing: 8
        Btn {
            objectName: "accept-" + root.keyText
            kind: "green"
            small: true
            label: root.view.accept || ""
            enabled: !root.busy
            press: function() { root.answer(true, "") }
        }
        Btn {
            objectName: "decline-" + root.keyText
            kind: "ghost"
            small: true
            label: root.view.decline || ""
            enabled: !root.busy
            press: function() { root.asking = true; reason.forceActiveFocus() }
        }
    }
    RowLayout {
        visible: root.asking
        Layout.fillWidth: true
        spacing: 8
        TextInputField {
            id: reason
            objectName: "decline-reason-" + root.keyText
            Layout.fillWidth: true
            placeholderText: root.view.declineReason || ""
            Accessible.name: root.view.declineReason || ""
            maximumLength: 500
        }
        Btn {
            objectName: "decline-send-" + root.keyText
            kind: "danger"
            small: true
            label: root.view.decline || ""
            enabled: !root.busy
            press: function() { root.asking = false; root.answer(false, reason.text) }
        }
    }
}
