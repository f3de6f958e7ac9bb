import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The e-mail and password steps of the sign-in screen over its state.
Column {
    id: root
    property QtObject model: null
    readonly property bool atEmail: root.model.step === "email"
    readonly property bool remembered: root.model.rememberedEmail !== ""
    readonly property bool idle: !root.model.busy
    // The device sign-in button's state, while the e-mail step is open.
    readonly property DeviceSignInButtonState deviceSignIn: deviceSignInState.item
    spacing: 14

    Component.onCompleted: {
        if (root.atEmail && !root.remembered && emailField.text === "")
            emailField.forceActiveFocus()
        else if (!root.atEmail)
            passwordInput.focusInput()
    }

    Connections {
        target: root.model
        function onFocusPassword() { if (!root.atEmail) passwordInput.focusInput() }
    }

    Text {
        objectName: "title"
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: root.model.word(root.atEmail ? "signIn" : "enterPassword")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(28)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Muted {
        objectName: "subtitle"
        width: parent.width
        size: 14
        text: root.atEmail ? root.model.word("welcomeBack") : root.model.signingInAs
    }

    // What a step does not show is not made (each step builds its own form).
    Loader {
        active: root.atEmail && root.remembered
        visible: active
        width: parent.width
        sourceComponent: AccountTile {
            objectName: "remembered"
            email: root.model.rememberedEmail
            caption: root.model.word("continueAs")
            accessibleLabel: root.model.continueAsLabel
            press: root.idle ? function() {
                root.model.emailInput.text = root.model.rememberedEmail
                root.model.continueSignIn()
            } : null
        }
    }
    Loader {
        active: root.atEmail && root.remembered
        visible: active
        sourceComponent: Btn {
            objectName: "use-another"
            kind: "ghost"
            small: true
            label: root.model.word("useAnother")
            press: root.idle ? function() { root.model.useAnother() } : null
        }
    }

    // The device sign-in state is made at the e-mail step only, shown or not: its automatic attempt runs once
    // after the first frame each time the step opens, and it keeps its own state while the screen is busy.
    Loader {
        id: deviceSignInState
        active: root.atEmail
        sourceComponent: DeviceSignInButtonState {
            session: root.model.session
            locale: root.model.locale
        }
    }
    // The automatic attempt starts once the screen was drawn.
    Connections {
        target: root.Window.window
        enabled: root.deviceSignIn !== null && root.deviceSignIn.startPending
        function onFrameSwapped() { root.deviceSignIn.frameShown() }
    }
    // The button itself is made only while it shows.
    Loader {
        active: root.deviceSignIn !== null && root.deviceSignIn.buttonShown
        visible: active
        width: parent.width
        sourceComponent: DeviceSignInButton {
            model: root.deviceSignIn
        }
    }

    // Made once there is a provider to offer (the options arrive after the first frame).
    Loader {
        active: root.atEmail && (root.model.showDivider || root.model.waitingFor !== "")
        visible: active
        width: parent.width
        sourceComponent: ProviderButtons {
            model: root.model
        }
    }

    Row {
        objectName: "or-divider"
        visible: root.atEmail && !root.remembered && root.model.showDivider
        width: parent.width
        spacing: 10
        Rectangle { width: (parent.width - orText.width - 20) / 2; height: 1; color: Theme.colors.lineColor; anchors.verticalCenter: parent.verticalCenter }
        Muted { id: orText; text: root.model.word("or") }
        Rectangle { width: (parent.width - orText.width - 20) / 2; height: 1; color: Theme.colors.lineColor; anchors.verticalCenter: parent.verticalCenter }
    }

    Column {
        visible: !root.atEmail || !root.remembered
        width: parent.width
        spacing: 6
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: root.model.word("emailLabel")
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        Row {
            width: parent.width
            spacing: 8
            Loader {
                active: !root.atEmail
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Icon {
                    name: "person"
                    size: 20
                    color: Theme.colors.inkMuted
                }
            }
            TextInputField {
                id: emailField
                objectName: "email"
                width: parent.width - (root.atEmail ? 0 : 28 + changeButton.width + 16)
                property var autofillHints: ["username", "email"]
                text: root.model.emailInput.text
                placeholderText: root.model.word("emailHint")
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignLeft
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: root.model.word("emailLabel")
                KeyNavigation.tab: root.atEmail ? submitButton : passwordInput.input
                onTextEdited: {
                    root.model.emailInput.text = text
                    root.model.emailEdited()
                }
                onAccepted: {
                    if (root.atEmail)
                        root.model.continueSignIn()
                    else
                        passwordInput.focusInput()
                }
            }
            Loader {
                id: changeButton
                active: !root.atEmail
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Btn {
                    objectName: "change-email"
                    kind: "ghost"
                    small: true
                    label: root.model.word("change")
                    press: root.idle ? function() { root.model.backToEmail() } : null
                }
            }
        }
    }

    // At the e-mail step it stays in the tree, unseen and out of the focus order, for password managers.
    PasswordInput {
        id: passwordInput
        width: parent.width
        visible: !root.atEmail
        height: root.atEmail ? 0 : implicitHeight
        model: root.model
        autofillHints: ["password"]
        onSubmitted: root.model.submit()
        input.activeFocusOnTab: !root.atEmail
        input.KeyNavigation.tab: submitButton
    }

    Loader {
        active: !root.atEmail && root.model.showForgot
        visible: active
        width: parent.width
        sourceComponent: Item {
            height: forgotButton.implicitHeight
            Btn {
                id: forgotButton
                objectName: "forgot"
                anchors.right: parent.right
                kind: "ghost"
                small: true
                label: root.model.word("forgot")
                press: root.idle ? function() { root.model.forgot() } : null
            }
        }
    }

    SignInMessages {
        width: parent.width
        model: root.model
    }

    PrimaryButton {
        id: submitButton
        objectName: "submit"
        width: parent.width
        label: root.model.word(root.atEmail ? "continue" : "signIn")
        busyLabel: root.atEmail ? "" : root.model.word("signingIn")
        busy: root.model.busy
        press: root.idle ? function() {
            if (root.atEmail)
                root.model.continueSignIn()
            else
                root.model.submit()
        } : null
    }

    Loader {
        active: !root.atEmail
        visible: active
        width: parent.width
        sourceComponent: OutlineButton {
            objectName: "email-link"
            label: root.model.word("emailLink")
            iconName: "mailbox"
            press: root.idle ? function() { root.model.emailLink() } : null
        }
    }
    Loader {
        active: !root.atEmail && root.model.showProviderHint
        visible: active
        width: parent.width
        sourceComponent: Muted {
            objectName: "provider-hint"
            text: root.model.word("providerHint")
        }
    }

    Flow {
        width: parent.width
        spacing: 8
        Loader {
            active: !root.atEmail
            visible: active
            sourceComponent: Btn {
                objectName: "back"
                kind: "ghost"
                small: true
                iconName: root.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                label: root.model.word("back")
                press: root.idle ? function() { root.model.backToEmail() } : null
            }
        }
        Btn {
            objectName: "toggle"
            kind: "ghost"
            small: true
            label: root.model.word("toggle")
            press: root.idle ? function() { root.model.toggleSignUp() } : null
        }
    }
}
