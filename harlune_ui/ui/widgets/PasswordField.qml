import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// A password input bound to the caller's controller; the eye shows or hides the text.
TextField {
    id: root
    property TextController controller: null
    property var submit: null
    PasswordReveal { id: reveal }
    readonly property alias shown: reveal.shown
    readonly property alias tooltip: reveal.tooltip
    text: root.controller ? root.controller.text : ""
    onTextEdited: if (root.controller) root.controller.text = root.text
    onAccepted: if (typeof root.submit === "function") root.submit(root.text)
    echoMode: reveal.shown ? TextInput.Normal : TextInput.Password
    passwordCharacter: "•"
    inputMethodHints: reveal.shown ? Qt.ImhNone : (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText)
    color: Theme.colors.ink
    placeholderTextColor: Theme.theme.inputHint
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    leftPadding: root.mirrored ? 12 + 32 : 12
    rightPadding: root.mirrored ? 12 : 12 + 32
    topPadding: 10
    bottomPadding: 10
    background: Rectangle {
        color: Theme.theme.inputFill
        radius: Theme.theme.inputRadius
        border.width: root.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
        border.color: root.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
    }
    AbstractButton {
        id: eye
        objectName: "password-eye"
        x: root.mirrored ? 6 : root.width - width - 6
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        focusPolicy: Qt.NoFocus
        onClicked: reveal.toggle()
        ToolTip.visible: hovered
        ToolTip.text: reveal.tooltip
        Accessible.name: reveal.tooltip
        contentItem: Icon {
            name: reveal.icon
            size: 20
            color: Theme.colors.inkMuted
        }
    }
}
