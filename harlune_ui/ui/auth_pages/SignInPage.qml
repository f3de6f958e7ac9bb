import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.AuthPages

// The local sign-in with an account of this computer; nothing is sent over the network.
FullScreen {
    id: root
    property QtObject model: null

    side: ColumnLayout {
        spacing: 0
        Brand {}
        Text {
            objectName: "signin-headline"
            Layout.topMargin: 60
            Layout.fillWidth: true
            textFormat: Text.StyledText
            text: "Your computer<br>answers <font color=\"#F2A93B\">your phone.</font>"
            color: "white"
            font.family: Theme.bricolage
            font.pointSize: 38 * Theme.pt
            font.weight: Font.Bold
            lineHeight: 1.05
            wrapMode: Text.Wrap
        }
        Text {
            Layout.topMargin: 16
            Layout.fillWidth: true
            text: "A private AI that answers and makes your calls. Models, calls and recordings stay on this machine."
            textFormat: Text.PlainText
            color: "#C9D6E6"
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            wrapMode: Text.Wrap
        }
    }

    ColumnLayout {
        id: form
        spacing: 0

        SignInModel {
            id: signIn
            model: root.model
        }

        ColumnLayout {
            Layout.topMargin: 60
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            spacing: 0
            Text {
                objectName: "signin-title"
                Layout.fillWidth: true
                text: "Sign in"
                color: Theme.colors.ink
                font: Theme.titleFont(26)
            }
            Field {
                Layout.topMargin: 20
                Layout.fillWidth: true
                label: "Email or username"
                TextInputField {
                    id: loginInput
                    objectName: "signin-login"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    readonly property TextController controller: signIn.login
                    text: controller.text
                    onTextEdited: controller.text = text
                    Component.onCompleted: forceActiveFocus()
                }
            }
            Field {
                Layout.topMargin: 14
                Layout.fillWidth: true
                label: "Password"
                PasswordField {
                    objectName: "signin-password"
                    controller: signIn.password
                    submit: () => signIn.signIn()
                }
            }
            Text {
                objectName: "signin-error"
                visible: signIn.error !== ""
                Layout.topMargin: 12
                Layout.fillWidth: true
                text: signIn.error
                textFormat: Text.PlainText
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
            Btn {
                objectName: "signin-submit"
                Layout.topMargin: 18
                Layout.fillWidth: true
                kind: "primary"
                big: true
                label: signIn.submitLabel
                press: signIn.busy ? null : () => signIn.signIn()
            }
            Muted {
                Layout.topMargin: 14
                Layout.fillWidth: true
                size: 12.5
                textFormat: Text.PlainText
                text: "Forgot your password? Ask the owner of this computer to reset it in Users & access."
            }
        }
    }
}
