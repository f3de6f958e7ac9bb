import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// The password input of the sign-in screen. Its text goes to the screen's state on every change and is
// never kept anywhere else; the state's passwordCleared empties it.
Column {
    id: root
    // The SignInScreenState.
    property QtObject model: null
    // ["password"] for signing in, ["newPassword"] for a new account.
    property var autofillHints: ["password"]
    property string errorText: ""
    readonly property bool newPassword: root.autofillHints.indexOf("newPassword") >= 0
    readonly property alias input: field
    readonly property alias visibleText: reveal.shown
    signal submitted()
    spacing: 6

    function focusInput() { field.forceActiveFocus() }

    PasswordReveal { id: reveal }

    Connections {
        target: root.model
        function onPasswordCleared() { field.clear() }
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: root.model ? root.model.word("passwordLabel") : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    TextField {
        id: field
        objectName: "password"
        width: parent.width
        property var autofillHints: root.autofillHints
        echoMode: reveal.shown ? TextInput.Normal : TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                          | (reveal.shown ? Qt.ImhNone : Qt.ImhHiddenText)
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        leftPadding: 12
        rightPadding: 12 + 32
        topPadding: 10
        bottomPadding: 10
        Accessible.name: root.model ? root.model.word("passwordLabel") : ""
        onTextChanged: if (root.model) root.model.setPassword(field.text)
        onAccepted: root.submitted()
        background: Rectangle {
            color: Theme.theme.inputFill
            radius: Theme.theme.inputRadius
            border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
            border.color: field.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
        }
        AbstractButton {
            objectName: "password-eye"
            x: field.width - width - 6
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            focusPolicy: Qt.NoFocus
            readonly property string tip: root.model ? root.model.word(reveal.shown ? "hidePassword" : "showPassword") : ""
            onClicked: reveal.toggle()
            ToolTip.visible: hovered
            ToolTip.text: tip
            Accessible.name: tip
            // Drawn only once the input shows: the e-mail step keeps it hidden.
            contentItem: Icon {
                name: !root.visible ? "" : reveal.shown ? "eye_off" : "eye"
                size: 20
                color: Theme.colors.inkMuted
            }
        }
    }
    Muted {
        objectName: "password-rule"
        visible: root.newPassword
        width: parent.width
        text: root.model ? root.model.word("passwordRule") : ""
    }
    Text {
        objectName: "password-error"
        visible: root.errorText !== ""
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: root.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
    }
}
