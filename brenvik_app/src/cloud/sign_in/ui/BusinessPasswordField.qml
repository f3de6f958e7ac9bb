import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// The password input of the account pages: the caller's controller, a show/hide eye that works only while
// the field is enabled.
TextField {
    id: root
    property TextController controller: null
    property var onSubmitted: null
    property var autofillHints: ["password"]
    property string wording: "en"
    property bool revealed: false
    // Either Persian wording ("fa", "faDigits") reads Persian.
    readonly property bool persian: root.wording.startsWith("fa")
    readonly property string tooltip: root.revealed
        ? (root.persian ? "پنهان کردن رمز عبور" : "Hide password")
        : (root.persian ? "نمایش رمز عبور" : "Show password")
    text: root.controller ? root.controller.text : ""
    onTextEdited: if (root.controller) root.controller.text = root.text
    onAccepted: if (typeof root.onSubmitted === "function") root.onSubmitted(root.text)
    echoMode: root.revealed ? TextInput.Normal : TextInput.Password
    passwordCharacter: "•"
    // No corrections or suggestions ever; smart punctuation only while the text is shown.
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                      | (root.revealed ? Qt.ImhNone : Qt.ImhHiddenText)
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    leftPadding: root.mirrored ? 12 + 32 : 12
    rightPadding: root.mirrored ? 12 : 12 + 32
    topPadding: 10
    bottomPadding: 10
    background: Rectangle {
        color: Theme.theme.inputFill
        radius: Theme.theme.inputRadius
        opacity: root.enabled ? 1 : 0.6
        border.width: root.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
        border.color: root.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
    }
    AbstractButton {
        objectName: "password-eye"
        x: root.mirrored ? 6 : root.width - width - 6
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        enabled: root.enabled
        focusPolicy: Qt.NoFocus
        onClicked: root.revealed = !root.revealed
        ToolTip.visible: hovered
        ToolTip.text: root.tooltip
        Accessible.name: root.tooltip
        contentItem: Icon {
            name: root.revealed ? "eye_off" : "eye"
            size: 20
            color: Theme.colors.inkMuted
        }
    }
}
