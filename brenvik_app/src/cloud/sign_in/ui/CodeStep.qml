import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The code step: the authenticator's six-digit code that finishes a sign-in. The state filters the code,
// sends it on the sixth digit and words every outcome; this view only lays it out.
ColumnLayout {
    id: root
    property QtObject model: null
    readonly property string locale: root.model ? root.model.locale : "en"
    readonly property bool busy: root.model !== null && root.model.busy

    function words(name) { return CodeStepWords.word(name, root.locale) }

    spacing: 14

    Rectangle {
        Layout.preferredWidth: 48
        Layout.preferredHeight: 48
        radius: 12
        color: Theme.colors.blueSoft
        Icon {
            anchors.centerIn: parent
            name: "shield"
            size: 26
            color: Theme.colors.blueInk
        }
    }
    Text {
        objectName: "code-title"
        Layout.fillWidth: true
        text: root.words("title")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 28 * Theme.pt
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
    }
    Text {
        objectName: "code-who"
        Layout.fillWidth: true
        text: root.model ? root.model.codeWho : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
    }
    Text {
        Layout.fillWidth: true
        text: root.words("instruction")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
    }
    TextInputField {
        id: codeField
        objectName: "code"
        Layout.fillWidth: true
        // Codes read left to right in every wording.
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignHCenter
        text: root.model ? root.model.codeInput.text : ""
        placeholderText: "000000"
        font.family: Theme.plexMono
        font.pointSize: 26 * Theme.pt
        font.weight: Font.DemiBold
        font.letterSpacing: 10
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        // The platform's name for a one-time code input, for hosts that fill forms in.
        property string autofillHint: "oneTimeCode"
        EnterKey.type: Qt.EnterKeyDone
        focus: true
        Accessible.name: root.words("codeLabel")
        Component.onCompleted: codeField.forceActiveFocus()
        onTextEdited: {
            const typed = codeField.text
            root.model.codeEdited(typed)
            const kept = root.model.codeInput.text
            if (codeField.text !== kept) {
                codeField.text = kept
                codeField.cursorPosition = kept.length
            }
        }
        onAccepted: root.model.verify()
        Connections {
            target: root.model ? root.model.codeInput : null
            function onTextChanged() {
                if (codeField.text !== root.model.codeInput.text)
                    codeField.text = root.model.codeInput.text
            }
        }
        Connections {
            target: root.model
            function onFocusCode() { codeField.forceActiveFocus() }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        CheckBox {
            id: trust
            objectName: "trust-device"
            Layout.alignment: Qt.AlignTop
            padding: 0
            checked: root.model !== null && root.model.trustDevice
            enabled: !root.busy
            Accessible.name: root.words("trustDevice")
            onToggled: root.model.trustDevice = trust.checked
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.words("trustDevice")
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                MouseArea {
                    anchors.fill: parent
                    enabled: trust.enabled
                    onClicked: root.model.trustDevice = !root.model.trustDevice
                }
            }
            Text {
                Layout.fillWidth: true
                text: root.words("trustLine")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
        }
    }
    SignInMessages {
        Layout.fillWidth: true
        model: root.model
    }
    PrimaryButton {
        objectName: "submit"
        Layout.fillWidth: true
        label: root.words("verify")
        busyLabel: root.words("checking")
        busy: root.busy
        press: root.busy ? null : function() { root.model.verify() }
    }
    Btn {
        objectName: "different-account"
        Layout.alignment: Qt.AlignHCenter
        kind: "ghost"
        label: root.words("differentAccount")
        press: root.busy ? null : function() { root.model.differentAccount() }
    }
    Muted {
        objectName: "lost-authenticator"
        Layout.fillWidth: true
        text: CodeStepWords.lostAuthenticator(root.locale)
        size: 12.5
    }
}
