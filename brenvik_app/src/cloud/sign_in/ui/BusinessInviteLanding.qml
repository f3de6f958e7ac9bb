import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.SignIn

// The landing of a business referral: signed out it leads to signing in or up, signed in with a business it
// offers that business or, once confirmed, another one without the referral.
BrandedScreen {
    id: root
    property QtObject session: null
    property QtObject appState: null
    readonly property alias screenState: landing
    objectName: "business-invite-landing"
    maxWidth: 440
    wording: landing.locale

    BusinessInviteLandingState {
        id: landing
        session: root.session
        pageContext: root
        locale: root.appState ? root.appState.locale : "en"
    }

    Column {
        objectName: "business-invite"
        width: parent ? parent.width : 0
        spacing: 0

        Text {
            objectName: "business-invite-title"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: landing.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 24 * Theme.pt
            font.weight: Font.Bold
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "business-invite-body"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: landing.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14.5 * Theme.pt
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.4
        }
        Muted {
            objectName: "business-invite-note"
            visible: landing.note !== ""
            width: parent.width
            topPadding: 12
            size: 13.5
            horizontalAlignment: Text.AlignLeft
            text: landing.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "business-invite-error"
            visible: landing.failure !== ""
            width: parent.width
            topPadding: 12
            horizontalAlignment: Text.AlignLeft
            text: landing.failure
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Item { width: 1; height: 24 }
        PrimaryButton {
            objectName: "business-invite-primary"
            width: parent.width
            label: landing.primaryLabel
            busy: landing.busy
            press: !landing.busy ? function() { landing.primary() } : null
        }
        Item { width: 1; height: 8 }
        Btn {
            objectName: "business-invite-secondary"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "ghost"
            label: landing.secondaryLabel
            press: !landing.busy ? function() { landing.secondary() } : null
        }
    }
}
