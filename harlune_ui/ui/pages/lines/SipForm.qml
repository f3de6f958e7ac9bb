import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Lines

// The sign-in form of a number at a SIP provider. The password input is handed over and cleared by
// Texts align left explicitly, so that right-to-left layouts mirror them.
// handOver(); it is never filled from the saved line.
ColumnLayout {
    id: root
    property LineDialogModel state: null
    readonly property var words: root.state ? root.state.words : ({})
    spacing: 0

    function handOver() {
        root.state.takeSecret("password", password.text)
        password.clear()
    }

    component SipText: Field {
        id: field
        required property string key
        property string placeholder: ""
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        TextInputField {
            objectName: "sip-" + field.key
            text: root.state ? (root.state.texts[field.key] ?? "") : ""
            placeholderText: field.placeholder
            Accessible.name: field.label
            onTextEdited: root.state.setText(field.key, text)
        }
    }

    Muted {
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        size: 12.5
        text: root.words.sipIntro ?? ""
    }
    Field {
        Layout.fillWidth: true
        Layout.topMargin: 14
        label: root.words.yourProvider ?? ""
        Dropdown {
            objectName: "sip-preset"
            Accessible.name: root.words.yourProvider ?? ""
            items: root.state ? root.state.presets : []
            value: root.state ? root.state.preset : ""
            change: id => root.state.usePreset(id)
        }
    }
    Muted {
        horizontalAlignment: Text.AlignLeft
        objectName: "sip-tip"
        visible: text !== ""
        Layout.fillWidth: true
        Layout.topMargin: 6
        size: 12
        text: root.state ? root.state.presetTip : ""
        textFormat: Text.PlainText
    }
    Item { implicitHeight: 12 }
    SipText { key: "number"; label: root.words.number ?? ""; placeholder: root.words.numberPlaceholder ?? "" }
    SipText { key: "username"; label: root.words.username ?? "" }
    Field {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        label: root.words.password ?? ""
        hint: root.state ? root.state.passwordHint : ""
        PasswordField {
            id: password
            objectName: "sip-password"
            Accessible.name: root.words.password ?? ""
        }
    }
    Btn {
        objectName: "sip-advanced"
        visible: root.state !== null && root.state.showAdvancedButton
        kind: "ghost"
        iconName: "tune"
        label: root.words.advanced ?? ""
        press: () => root.state.openAdvanced()
    }
    ColumnLayout {
        visible: root.state !== null && root.state.showAdvanced
        Layout.fillWidth: true
        spacing: 0
        SipText { key: "domain"; label: root.words.domain ?? ""; placeholder: root.words.domainPlaceholder ?? "" }
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 16
            SipText {
                key: "port"
                Layout.fillWidth: false
                Layout.preferredWidth: 120
                Layout.bottomMargin: 0
                label: root.words.port ?? ""
                placeholder: root.state ? root.state.portPlaceholder : ""
            }
            Field {
                Layout.fillWidth: true
                label: root.words.connection ?? ""
                hint: root.state ? root.state.connectionHint : ""
                Segmented {
                    objectName: "sip-transport"
                    items: root.state ? root.state.transports : []
                    value: root.state ? root.state.transport : ""
                    change: value => root.state.setTransport(value)
                }
            }
        }
        SipText { key: "authUsername"; label: root.words.authUsername ?? ""; hint: root.words.authUsernameHint ?? "" }
        SipText {
            key: "outboundProxy"
            label: root.words.outboundProxy ?? ""
            hint: root.words.outboundProxyHint ?? ""
            placeholder: root.words.outboundProxyPlaceholder ?? ""
        }
    }
}
