import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Settings

// Adds a shared device or a self-service kiosk: its name (at most 80 characters, with a counter), the
// website when the business has more than one, and an optional invitation e-mail. "Add device" closes only
// with a name; the state keeps what was typed.
DialogFrame {
    id: root
    property AddDeviceState state: null
    objectName: "device-add-dialog"
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.words.cancel : ""
    refuseKey: "device-add-cancel"
    confirmLabel: root.state ? root.state.words.addDevice : ""
    confirmKey: "device-add-submit"
    confirm: () => root.state.submit()
    onOpened: nameField.forceActiveFocus()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    contentItem: ColumnLayout {
        // The dialog's state, for those who find the form.
        readonly property AddDeviceState addState: root.state
        objectName: "device-add-form"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 6

        Muted {
            Layout.fillWidth: true
            text: root.state ? root.state.words.deviceName : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
        TextInputField {
            id: nameField
            objectName: "device-add-name"
            Layout.fillWidth: true
            maximumLength: 80
            horizontalAlignment: Text.AlignLeft
            Accessible.name: root.state ? root.state.words.deviceName : ""
            onTextEdited: root.state.name = nameField.text
        }
        Text {
            objectName: "device-add-counter"
            Layout.fillWidth: true
            text: root.state ? root.state.counter : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
        }
        Dropdown {
            objectName: "device-add-site"
            visible: root.state && root.state.siteChoice
            Layout.fillWidth: true
            items: root.state ? root.state.sites : []
            value: root.state ? root.state.appId : 0
            change: chosen => root.state.appId = chosen
        }
        Muted {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: root.state ? root.state.words.inviteEmail : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
        TextInputField {
            id: emailField
            objectName: "device-add-email"
            Layout.fillWidth: true
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            Accessible.name: root.state ? root.state.words.inviteEmail : ""
            onTextEdited: root.state.email = emailField.text
        }
        Muted {
            objectName: "device-add-note"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: root.state ? root.state.words.addNote : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
