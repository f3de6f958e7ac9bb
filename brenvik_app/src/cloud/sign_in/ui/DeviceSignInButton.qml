import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The sign-in screen's device sign-in button: it tries once by itself after the first frame and again on
// every press, and shows the failure under itself. It shows nothing unless this device remembers an
// account that set device sign-in up. Everything it decides is in DeviceSignInButtonState.
ColumnLayout {
    id: root
    // The CloudSession of the screen: its token keeper, and the sign-in completion a session goes to.
    property QtObject session: null
    property string locale: "en"
    readonly property DeviceSignInButtonState model: button
    // Reading the locale makes every text follow a change of wording.
    function words(name) { return button.locale !== "" ? button.word(name) : "" }
    // The quiet passkey attempt keeps the button pressable with its normal icon.
    readonly property bool spinning: button.busy && !button.waitingForPasskey
    visible: button.buttonShown
    spacing: 0

    DeviceSignInButtonState {
        id: button
        session: root.session
        locale: root.locale
    }
    // The automatic attempt starts once the screen was drawn.
    Connections {
        target: root.Window.window
        enabled: button.startPending
        function onFrameSwapped() { button.frameShown() }
    }

    OutlineButton {
        objectName: "device-signin"
        Layout.fillWidth: true
        label: root.spinning ? "" : root.words("title")
        iconName: root.spinning ? "" : "sign_in_fingerprint"
        Accessible.name: root.words("title")
        press: root.spinning ? null : function() { button.press() }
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
        visible: button.error !== ""
        Layout.fillWidth: true
        Layout.topMargin: 6
        horizontalAlignment: Text.AlignLeft
        text: button.error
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
