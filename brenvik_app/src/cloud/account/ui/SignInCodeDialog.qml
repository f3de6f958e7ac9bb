import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn
import Brenvik.Account

// The authenticator code a new sign-in needs: six digits continue, anything else marks the field.
AccountDialogFrame {
    id: root
    property SignInCodeState state: null
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "fresh-signin-cancel"
    confirmLabel: root.state ? root.state.continueLabel : ""
    confirmKey: "fresh-signin-continue"
    preferredWidth: 360
    confirm: () => root.state.submit()
    onOpened: code.forceActiveFocus()
    onClosed: code.clear()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    contentItem: ColumnLayout {
        objectName: "fresh-signin-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 0
        Field {
            Layout.fillWidth: true
            label: root.state ? root.state.codeLabel : ""
            CodeField {
                id: code
                objectName: "fresh-signin-code"
                Layout.fillWidth: true
                input: root.state ? root.state.codeInput : null
                label: root.state ? root.state.codeLabel : ""
                onAccepted: if (root.state) root.state.submit()
            }
        }
        Text {
            objectName: "fresh-signin-invalid"
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: root.state !== null && root.state.invalid
            text: root.state ? root.state.invalidText : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
        }
    }
}
