import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.SignIn

// The screen of a business whose terms wait for acceptance: the title, what is blocked, the agreement
// sentence with its links, the error line, the accept button for whoever may accept, and the sign-out.
BrandedScreen {
    id: root
    property QtObject session: null
    property QtObject appState: null
    readonly property alias screenState: agreement
    objectName: "business-agreement-screen"
    maxWidth: 460
    wording: agreement.locale
    aside: sideLine

    BusinessAgreementScreenState {
        id: agreement
        session: root.session
        locale: root.appState ? root.appState.locale : "en"
    }

    Component {
        id: sideLine
        Text {
            objectName: "business-agreement-side"
            horizontalAlignment: Text.AlignLeft
            text: agreement.sideLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.45
        }
    }

    Column {
        objectName: "business-agreement"
        width: parent ? parent.width : 0
        spacing: 16

        Text {
            objectName: "business-agreement-title"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: agreement.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 28 * Theme.pt
            font.weight: Font.Bold
        }
        Muted {
            objectName: "business-agreement-explanation"
            width: parent.width
            size: 14
            horizontalAlignment: Text.AlignLeft
            text: agreement.explanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "legal-agreement"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: agreement.agreementText
            textFormat: Text.StyledText
            linkColor: Theme.colors.blueInk
            wrapMode: Text.Wrap
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.5
            onLinkActivated: link => agreement.openLink(link)
        }
        Text {
            objectName: "business-agreement-error"
            visible: agreement.failure !== ""
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: agreement.failure
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Btn {
            objectName: "business-agreement-agree"
            visible: agreement.mayAccept
            width: parent.width
            kind: "primary"
            big: true
            label: agreement.agreeLabel
            press: !agreement.busy ? function() { agreement.accept() } : null
        }
        Btn {
            objectName: "business-agreement-sign-out"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "ghost"
            label: agreement.signOutLabel
            press: !agreement.busy ? function() { agreement.signOut() } : null
        }
    }
}
