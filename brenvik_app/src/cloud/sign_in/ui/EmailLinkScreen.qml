import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.SignIn

// The root's page for an e-mail link that needs the person: confirming an address, confirming a sign-in and
// choosing a new password. The state decides every text and action; this view lays them out.
BrandedScreen {
    id: root
    // The application root's state, handed down by the root.
    property QtObject appState: null
    readonly property alias screenState: link
    objectName: "email-link-screen"
    maxWidth: 440
    wording: link.locale

    EmailLinkScreenState {
        id: link
        locale: root.appState && root.appState.localeName ? root.appState.localeName : "en"
        appState: root.appState
    }

    // A link the session completes by itself hands back once the screen was seen.
    Connections {
        target: root.Window.window
        enabled: link.donePending
        function onFrameSwapped() { link.frameShown() }
    }

    Text {
        objectName: "email-link-title"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: link.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(26)
        Accessible.role: Accessible.Heading
    }

    Column {
        objectName: "email-link-passwords"
        visible: link.askPasswords
        width: parent ? parent.width : 0
        spacing: 14
        NewPasswordInput {
            id: newPassword
            width: parent.width
            key: "email-link-password"
            label: link.words.newPassword
            model: link
            hand: text => link.setNewPassword(text)
            onSubmitted: link.submitPasswords()
            Component.onCompleted: if (link.askPasswords) newPassword.focusInput()
        }
        NewPasswordInput {
            width: parent.width
            key: "email-link-again"
            label: link.words.again
            model: link
            hand: text => link.setRepeat(text)
            onSubmitted: link.submitPasswords()
        }
    }

    Text {
        objectName: "email-link-error"
        visible: link.error !== ""
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: link.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    Btn {
        objectName: "email-link-cancel"
        // At the line's start in either reading direction.
        anchors.left: parent ? parent.left : undefined
        visible: link.showLater
        kind: "ghost"
        label: link.words.later
        press: () => link.finish()
    }
    Btn {
        objectName: "email-link-sign-out"
        anchors.left: parent ? parent.left : undefined
        kind: "ghost"
        label: link.words.signOut
        press: () => link.signOut()
    }

    Skeleton {
        objectName: "email-link-loading"
        visible: link.busy
        width: parent ? parent.width : 0
        height: 120
        layout: Skeleton.List
        label: link.words.loading
    }
    Column {
        visible: !link.busy
        width: parent ? parent.width : 0
        spacing: 14
        Muted {
            objectName: "email-link-done-text"
            visible: link.doneText !== ""
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            size: 15
            text: link.doneText
        }
        PrimaryButton {
            objectName: "email-link-action"
            width: parent.width
            label: link.actionLabel
            press: link.kind !== "" ? function() { link.act() } : null
        }
    }
}
