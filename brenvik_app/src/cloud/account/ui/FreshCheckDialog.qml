import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn
import Brenvik.Account

// The identity re-check: the password or a new sign-in with Google or Microsoft, and a six-digit code from
// the authenticator app or from an e-mail. The password leaves the field only as the argument of go(); the
// field is emptied when the dialog closes.
AccountDialogFrame {
    id: root
    property FreshCheckState state: null
    readonly property bool idle: root.state !== null && root.state.idle
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "fresh-cancel"
    confirmLabel: root.state ? root.state.goLabel : ""
    confirmKey: "fresh-go"
    confirmEnabled: root.idle
    preferredWidth: 420
    confirm: () => root.state.go(password.text)
    onClosed: {
        password.clear()
        code.clear()
        if (root.state)
            root.state.markClosed()
    }

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    contentItem: ScrollView {
        id: scroll
        objectName: "fresh-check"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: body.implicitHeight
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: scroll.availableWidth
            spacing: 12
            Muted {
                objectName: "fresh-intro"
                Layout.fillWidth: true
                text: root.state ? root.state.intro : ""
                size: 13.5
                lineHeight: 1.4
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: root.state !== null && !root.state.signedInAgain
                spacing: 10
                Field {
                    Layout.fillWidth: true
                    label: root.state ? root.state.passwordLabel : ""
                    BusinessPasswordField {
                        id: password
                        objectName: "fresh-password"
                        Layout.fillWidth: true
                        wording: root.rtl ? "fa" : "en"
                        enabled: root.idle
                        Accessible.name: root.state ? root.state.passwordLabel : ""
                    }
                }
                Muted {
                    Layout.fillWidth: true
                    size: 12.5
                    text: root.state ? root.state.noPasswordText : ""
                    horizontalAlignment: Text.AlignLeft
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Btn {
                        objectName: "fresh-google"
                        small: true
                        label: root.state ? root.state.googleLabel : ""
                        enabled: root.idle
                        press: () => root.state.signInAgain("google")
                    }
                    Btn {
                        objectName: "fresh-microsoft"
                        small: true
                        label: root.state ? root.state.microsoftLabel : ""
                        enabled: root.idle
                        press: () => root.state.signInAgain("microsoft")
                    }
                }
                Text {
                    objectName: "fresh-error"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.state ? root.state.error : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
            }
            RowLayout {
                objectName: "fresh-signed-in"
                Layout.fillWidth: true
                visible: root.state !== null && root.state.signedInAgain
                spacing: 8
                Icon {
                    name: "check_circle"
                    size: 18
                    color: Theme.colors.greenInk
                }
                Text {
                    Layout.fillWidth: true
                    text: root.state ? root.state.signedInText : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.greenInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
            }
            Btn {
                objectName: "fresh-send-code"
                visible: root.state !== null && root.state.emailMethod
                small: true
                label: root.state ? root.state.sendCodeLabel : ""
                enabled: root.idle
                press: () => root.state.sendCode()
            }
            Text {
                objectName: "fresh-missing"
                Layout.fillWidth: true
                visible: root.state !== null && root.state.missing
                text: root.state ? root.state.missingText : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
            Field {
                Layout.fillWidth: true
                label: root.state ? root.state.codeLabel : ""
                CodeField {
                    id: code
                    objectName: "fresh-code"
                    Layout.fillWidth: true
                    input: root.state ? root.state.codeInput : null
                    label: root.state ? root.state.codeLabel : ""
                }
            }
        }
    }
}
