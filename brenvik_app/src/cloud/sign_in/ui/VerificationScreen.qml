import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The full-screen entry of a six-digit code sent by e-mail or text message. The state decides every text,
// what is enabled and what happens; this view only lays it out.
Item {
    id: root
    property QtObject model: null
    readonly property bool busy: root.model !== null && root.model.busy
    function words(name) { return root.model ? root.model.word(name) : "" }
    objectName: "verification-screen"

    Row {
        id: bar
        objectName: "verification-bar"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.rightMargin: 12
        height: 56
        spacing: 4
        // The top bar's actions stay enabled while a code is checked.
        Btn {
            objectName: "verification-not-now"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model !== null && root.model.showNotNow
            kind: "ghost"
            label: root.words("notNow")
            press: () => root.model.notNow()
        }
        Btn {
            objectName: "verification-sign-out"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model !== null && root.model.showSignOut
            kind: "ghost"
            label: root.words("signOut")
            press: () => root.model.signOut()
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        // Short content stands in the middle of what is left.
        contentHeight: Math.max(column.implicitHeight + 48, height - 48)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(420, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.contentHeight - implicitHeight) / 2)
            spacing: 14

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: root.model && root.model.byPhone ? "chat_bubble_outline" : "mailbox"
                size: 52
                color: Theme.colors.blueInk
            }
            Text {
                objectName: "verification-title"
                Layout.fillWidth: true
                text: root.model ? root.model.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.ink
                font: Theme.titleFont(24)
                Accessible.role: Accessible.Heading
            }
            Column {
                Layout.fillWidth: true
                spacing: 4
                Muted {
                    width: parent.width
                    text: root.words("sentTo")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "verification-destination"
                    width: parent.width
                    // An address or number reads left to right in every wording.
                    text: root.model ? "\u2066" + root.model.destination + "\u2069" : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
            CodeField {
                id: codeField
                objectName: "verification-code"
                Layout.fillWidth: true
                input: root.model ? root.model.codeInput : null
                label: root.words("codeLabel")
                hint: root.words("hint")
                pointSize: 30
                weight: Font.DemiBold
                letterSpacing: 10
                oneTimeCode: true
                enabled: !root.busy
                focus: true
                Component.onCompleted: codeField.forceActiveFocus()
            }
            CodeField {
                objectName: "verification-authenticator"
                Layout.fillWidth: true
                visible: root.model !== null && root.model.authenticatorNeeded
                input: root.model ? root.model.authenticatorInput : null
                label: root.words("authenticatorLabel")
                hint: root.words("hint")
                oneTimeCode: false
                enabled: !root.busy
            }
            Text {
                objectName: "verification-error"
                Layout.fillWidth: true
                visible: root.model !== null && root.model.error !== ""
                text: root.model ? root.model.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            PrimaryButton {
                objectName: "verification-confirm"
                Layout.fillWidth: true
                Layout.preferredHeight: 54
                label: root.model ? root.model.confirmLabel : ""
                busy: root.busy
                press: root.model !== null && root.model.canConfirm ? function() { root.model.confirm() } : null
            }
            Btn {
                objectName: "verification-resend"
                Layout.alignment: Qt.AlignHCenter
                kind: "ghost"
                label: root.model ? root.model.resendLabel : ""
                press: root.model !== null && root.model.canResend ? function() { root.model.resend() } : null
            }
            Btn {
                objectName: "verification-change"
                Layout.alignment: Qt.AlignHCenter
                visible: root.model !== null && root.model.showChange
                kind: "ghost"
                label: root.model ? root.model.changeLabel : ""
                press: root.busy ? null : function() { root.model.change() }
            }
        }
    }
}
