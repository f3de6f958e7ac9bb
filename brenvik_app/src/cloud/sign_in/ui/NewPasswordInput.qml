import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// A labelled input of a new password. Its text goes to `hand` on every change and is kept nowhere else; the
// state's passwordsCleared empties it.
Column {
    id: root
    property string label: ""
    // The input's objectName.
    property string key: ""
    // The state: takes each change through `hand` and tells passwordsCleared.
    property QtObject model: null
    property var hand: null
    readonly property alias input: field
    signal submitted()
    spacing: 6

    function focusInput() { field.forceActiveFocus() }

    Connections {
        target: root.model
        function onPasswordsCleared() { field.clear() }
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: root.label
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    TextInputField {
        id: field
        objectName: root.key
        width: parent.width
        // Offered to the platform's autofill as a new password.
        property var autofillHints: ["newPassword"]
        echoMode: TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignLeft
        Accessible.name: root.label
        onTextChanged: if (typeof root.hand === "function") root.hand(field.text)
        onAccepted: root.submitted()
    }
}
