import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// Phone sign-in: the number, then a code by text message on the verification screen. The state sends,
// words failures and decides what is enabled.
ColumnLayout {
    id: root
    property QtObject model: null
    readonly property bool busy: root.model !== null && root.model.busy
    function words(name) { return root.model ? root.model.word(name) : "" }
    objectName: "phone-sign-in-panel"
    spacing: 0

    Text {
        Layout.fillWidth: true
        text: root.words("title")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(22)
        Accessible.role: Accessible.Heading
    }
    Muted {
        Layout.fillWidth: true
        Layout.topMargin: 6
        text: root.words("line")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        Layout.topMargin: 12
        text: root.words("phoneLabel")
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        font.weight: Font.DemiBold
    }
    TextInputField {
        id: phone
        objectName: "signin-phone"
        Layout.fillWidth: true
        Layout.topMargin: 6
        // Numbers read left to right in every wording.
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignLeft
        text: root.model ? root.model.phoneInput.text : ""
        placeholderText: root.words("hint")
        inputMethodHints: Qt.ImhDialableCharactersOnly | Qt.ImhNoPredictiveText
        // The platform's name for a telephone number input, for hosts that fill forms in.
        readonly property string autofillHint: "telephoneNumber"
        EnterKey.type: Qt.EnterKeyDone
        enabled: !root.busy
        focus: true
        Accessible.name: root.words("phoneLabel")
        onTextEdited: root.model.phoneInput.text = phone.text
        onAccepted: root.model.start()
    }
    Muted {
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: root.words("helper")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        size: 12.5
    }
    Text {
        objectName: "signin-phone-error"
        Layout.fillWidth: true
        Layout.topMargin: 8
        visible: root.model !== null && root.model.error !== ""
        text: root.model ? root.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Btn {
        objectName: "signin-phone-continue"
        Layout.fillWidth: true
        Layout.topMargin: 12
        kind: "primary"
        big: true
        iconName: "chat_bubble_outline"
        label: root.model ? root.model.sendLabel : ""
        press: root.busy ? null : function() { root.model.start() }
    }
}
