import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Modes
import Brenvik.SignIn

// The cloud side's screen for a person who is not signed in. Each form is keyed by its step (or "signup"),
// so a change of form builds fresh inputs; typing never rebuilds anything.
BrandedScreen {
    id: root
    property QtObject session: null
    property QtObject appState: null
    property var extras: null
    readonly property alias screenState: signIn
    readonly property var modes: ModeController.controller
    readonly property string formKey: signIn.formKey
    objectName: "sign-in-screen"
    maxWidth: 460
    wording: signIn.locale
    aside: sideLine

    SignInScreenState {
        id: signIn
        session: root.session
        pageContext: root
        locale: root.appState ? root.appState.locale : "en"
    }

    Component {
        id: sideLine
        Column {
            spacing: 10
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: signIn.word("headline")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font.family: Theme.bricolage
                font.pointSize: 22 * Theme.pt
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: signIn.word("description")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "#C9D6E6"
                font.family: Theme.plex
                font.pointSize: 14.5 * Theme.pt
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.45
            }
        }
    }

    // Made only for an invitation.
    Loader {
        objectName: "invite-banner"
        active: signIn.showInvite
        visible: active
        width: parent ? parent.width : 0
        sourceComponent: inviteBanner
    }
    Component {
        id: inviteBanner
        Panel {
            hInset: 20
            vInset: 18
            Column {
                spacing: 12
                Row {
                    width: parent.width
                    spacing: 12
                    LogoBox {
                        icon: "mailbox"
                        highlighted: true
                    }
                    Text {
                        objectName: "invite-text"
                        width: parent.width - 60
                        horizontalAlignment: Text.AlignLeft
                        text: signIn.inviteText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.4
                    }
                }
                Repeater {
                    model: signIn.inviteProviders
                    delegate: PrimaryButton {
                        required property string modelData
                        objectName: "invite-" + modelData
                        width: parent ? parent.width : 0
                        label: signIn.word(modelData)
                        press: !signIn.busy ? function() { signIn.signInWithProviderName(modelData) } : null
                    }
                }
            }
        }
    }

    Repeater {
        model: [root.formKey]
        delegate: Loader {
            objectName: "form-" + modelData
            required property string modelData
            width: parent ? parent.width : 0
            // The screen opens on the e-mail step: the sign-up and code forms load from their files when
            // first asked for.
            Component.onCompleted: {
                if (modelData === "signup")
                    setSource("SignUpForm.qml", { "model": signIn });
                else if (modelData === "step-code")
                    setSource("CodeStep.qml", { "model": signIn });
                else
                    sourceComponent = credentialsForm;
            }
        }
    }
    Component {
        id: credentialsForm
        CredentialsView { model: signIn }
    }

    Text {
        objectName: "legal-agreement"
        visible: signIn.signUp || signIn.step !== "code"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: signIn.word(signIn.signUp ? "legalLeadInSignUp" : "legalLeadIn") + " " + signIn.word("terms") + " "
              + signIn.word("and") + " " + signIn.word("privacy") + "."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }

    // Made only while there is another mode to go back to.
    Loader {
        active: root.modes !== null && root.modes.modes.length > 1 && signIn.step === "email"
        visible: active
        sourceComponent: Btn {
            objectName: "mode-exit"
            kind: "ghost"
            small: true
            iconName: root.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
            label: signIn.word("runHere")
            press: root.modes ? function() { root.modes.choose("") } : null
        }
    }
}
