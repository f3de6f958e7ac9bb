import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The sign-in screen's device sign-in button over its state, which tries once by itself after the first frame
// and again on every press, and holds the failure shown under the button. The screen makes the button only
// while this device remembers an account that set device sign-in up. Everything it decides is in
// DeviceSignInButtonState.
ColumnLayout {
    id: root
    // Null only for the moment the e-mail step closes, before the button goes too.
    required property DeviceSignInButtonState model
    // Reading the locale makes every text follow a change of wording.
    function words(name) { return root.model && root.model.locale !== "" ? root.model.word(name) : "" }
    // The quiet passkey attempt keeps the button pressable with its normal icon.
    readonly property bool spinning: root.model !== null && root.model.busy && !root.model.waitingForPasskey
    spacing: 0

    OutlineButton {
        objectName: "device-signin"
        Layout.fillWidth: true
        label: root.spinning ? "" : root.words("title")
        iconName: root.spinning ? "" : "sign_in_fingerprint"
        Accessible.name: root.words("title")
        press: root.spinning ? null : function() { root.model.press() }
        Spinner {
            objectName: "device-signin-spinner"
            anchors.centerIn: parent
            visible: root.spinning
            size: 18
            stroke: 2
        }
    }
    Text {
        objectName: "device-signin-error"
        visible: text !== ""
        Layout.fillWidth: true
        Layout.topMargin: 6
        horizontalAlignment: Text.AlignLeft
        text: root.model ? root.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Item {
        Layout.preferredHeight: 10
    }
}
