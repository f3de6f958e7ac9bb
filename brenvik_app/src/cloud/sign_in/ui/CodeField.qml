import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// A six-digit code field over its input's state. Every edit goes through the input, which keeps the code
// out of any property; the field shows what the input answers.
TextInputField {
    id: root
    property SixDigitInput input: null
    property string hint: ""
    property real pointSize: 13.5
    property real letterSpacing: 0
    property int weight: Font.Normal
    // What assistive technology reads; the placeholder too when there is no hint.
    property string label: ""
    property bool oneTimeCode: true
    // The platform's name for a one-time code input, for hosts that fill forms in.
    readonly property string autofillHint: root.oneTimeCode ? "oneTimeCode" : ""

    // Codes read left to right in every wording.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    horizontalAlignment: TextInput.AlignHCenter
    placeholderText: root.hint !== "" ? root.hint : root.label
    font.pointSize: root.pointSize * Theme.pt
    // Spaced digits only: spacing a worded placeholder would break Persian letters apart.
    font.letterSpacing: root.text !== "" || root.hint !== "" ? root.letterSpacing : 0
    font.weight: root.weight
    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
    EnterKey.type: Qt.EnterKeyDone
    Accessible.name: root.label

    onTextEdited: {
        if (!root.input)
            return
        const shown = root.input.edit(root.text)
        if (root.text !== shown) {
            root.text = shown
            root.cursorPosition = shown.length
        }
    }
    onAccepted: {
        if (root.input)
            root.input.submit()
    }
    Connections {
        target: root.input
        function onReplaced(shown) {
            if (root.text !== shown)
                root.text = shown
        }
    }
}
