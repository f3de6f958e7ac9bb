import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The phone and browser sign-in buttons of the e-mail step and the sign-up form. While a browser sign-in
// waits, one "Waiting… tap to cancel" button stands in for all of them. Which buttons show, and which
// carries "Last used", the state decides.
ColumnLayout {
    id: root
    property QtObject model: null
    readonly property string locale: root.model ? root.model.locale : "en"
    readonly property bool busy: root.model !== null && root.model.busy
    readonly property bool waiting: root.model !== null && root.model.waitingFor !== ""
    readonly property string lastUsed: root.model ? root.model.lastUsed : ""

    function words(name) { return CodeStepWords.word(name, root.locale) }
    function markOf(provider) { return root.lastUsed === provider ? root.words("lastUsed") : "" }

    spacing: 10
    visible: root.waiting || (root.model !== null && (root.model.showPhone || root.model.showApple
                                                      || root.model.showGoogle || root.model.showMicrosoft))

    OutlineButton {
        objectName: "oauth-cancel"
        visible: root.waiting
        Layout.fillWidth: true
        label: root.words("waitingCancel")
        picture: Component {
            Spinner {
                size: 16
                stroke: 2
            }
        }
        // Never disabled: it is the way out of a browser sign-in that does not come back.
        press: function() { root.model.cancelWaiting() }
    }
    OutlineButton {
        objectName: "signin-with-phone"
        visible: !root.waiting && root.model !== null && root.model.showPhone
        Layout.fillWidth: true
        label: root.words("phone")
        iconName: "smartphone"
        press: root.busy ? null : function() { root.model.openPhoneSignIn() }
    }
    OutlineButton {
        objectName: "apple"
        visible: !root.waiting && root.model !== null && root.model.showApple
        Layout.fillWidth: true
        label: root.words("apple")
        mark: root.markOf("apple")
        picture: Component {
            Item {
                implicitWidth: 20
                implicitHeight: 20
                Rectangle {
                    x: 3
                    y: 5
                    width: 14
                    height: 14
                    radius: 7
                    color: Theme.colors.ink
                }
                Rectangle {
                    x: 10
                    y: 0
                    width: 4
                    height: 6
                    radius: 2
                    rotation: 30
                    color: Theme.colors.ink
                }
            }
        }
        press: root.busy ? null : function() { root.model.apple() }
    }
    OutlineButton {
        objectName: "google"
        visible: !root.waiting && root.model !== null && root.model.showGoogle
        Layout.fillWidth: true
        label: root.words("google")
        mark: root.markOf("google")
        picture: Component {
            Text {
                text: "G"
                textFormat: Text.PlainText
                color: "#4285F4"
                font.family: Theme.plex
                font.pointSize: 17 * Theme.pt
                font.weight: Font.ExtraBold
            }
        }
        press: root.busy ? null : function() { root.model.google() }
    }
    OutlineButton {
        objectName: "microsoft"
        visible: !root.waiting && root.model !== null && root.model.showMicrosoft
        Layout.fillWidth: true
        label: root.words("microsoft")
        mark: root.markOf("microsoft")
        picture: Component {
            // The four panes of a window.
            Column {
                spacing: 2
                Repeater {
                    model: 2
                    Row {
                        spacing: 2
                        Repeater {
                            model: 2
                            Rectangle {
                                width: 8
                                height: 8
                                color: "#00A4EF"
                            }
                        }
                    }
                }
            }
        }
        press: root.busy ? null : function() { root.model.microsoft() }
    }
}
