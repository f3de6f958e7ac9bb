import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.AuthPages

// The first-run set-up in five steps, or the host's pairing screen while this device is being paired with
// another computer. The pairing view may declare `property var done`: calling it shows the wizard again; a
// `model` property gets the engine model.
Item {
    id: root
    property QtObject model: null

    SetupWizardModel {
        id: wizard
        model: root.model
    }

    Loader {
        id: pairScreen
        objectName: "wizard-pair-screen"
        anchors.fill: parent
        active: wizard.pairing
        sourceComponent: wizard.pairing ? wizard.pairScreen : null
        onLoaded: {
            if ("done" in item)
                item.done = () => wizard.pairDone()
            if ("model" in item)
                item.model = Qt.binding(() => root.model)
        }
    }

    FullScreen {
        anchors.fill: parent
        visible: !wizard.pairing

        side: StepRail {
            steps: wizard.steps
            note: wizard.privacyNote
        }

        Loader {
            id: stepPage
            objectName: "wizard-page"
            active: !wizard.pairing
            sourceComponent: [welcome, account, engine, line, done][wizard.step]
        }
    }

    Component {
        id: welcome
        ColumnLayout {
            spacing: 0
            Eyebrow {
                Layout.bottomMargin: 10
                text: "Setup · about 5 minutes"
            }
            StepHeader {
                Layout.fillWidth: true
                title: wizard.title
                subtitle: wizard.subtitle
            }
            Grid {
                Layout.fillWidth: true
                columns: 3
                gap: 16
                Point {
                    icon: "hearing"
                    title: "Hears"
                    text: "Understands callers, locally"
                }
                Point {
                    icon: "psychology"
                    title: "Thinks"
                    text: "A language model you choose"
                }
                Point {
                    icon: "record_voice_over"
                    title: "Speaks"
                    text: "Natural voices, no cloud"
                }
            }
            Flow {
                Layout.topMargin: 24
                Layout.fillWidth: true
                spacing: 10
                Btn {
                    objectName: "wizard-start"
                    kind: "primary"
                    big: true
                    label: "Set up this computer"
                    press: () => wizard.next()
                }
                Btn {
                    objectName: "wizard-connect"
                    visible: wizard.canPair
                    big: true
                    iconName: "smartphone"
                    label: wizard.connectLabel
                    press: () => wizard.startPairing()
                }
            }
            Muted {
                objectName: "wizard-pair-note"
                visible: wizard.canPair
                Layout.topMargin: 10
                Layout.fillWidth: true
                size: 12.5
                textFormat: Text.PlainText
                text: wizard.pairNote
            }
        }
    }

    Component {
        id: account
        ColumnLayout {
            spacing: 0
            StepHeader {
                Layout.fillWidth: true
                title: wizard.title
                subtitle: wizard.subtitle
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                spacing: 14
                Field {
                    Layout.fillWidth: true
                    label: "Your name"
                    TextInputField {
                        objectName: "wizard-name"
                        enabled: wizard.fieldsEnabled
                        readonly property TextController controller: wizard.name
                        text: controller.text
                        onTextEdited: controller.text = text
                        Component.onCompleted: if (enabled) forceActiveFocus()
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: "Email or username"
                    TextInputField {
                        objectName: "wizard-login"
                        enabled: wizard.fieldsEnabled
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        readonly property TextController controller: wizard.login
                        text: controller.text
                        onTextEdited: controller.text = text
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: "Password"
                    hint: "At least 10 characters. Stored as an Argon2id hash on this computer."
                    PasswordField {
                        objectName: "wizard-password"
                        enabled: wizard.fieldsEnabled
                        controller: wizard.password
                        submit: () => wizard.createOwner()
                    }
                }
            }
            Text {
                objectName: "wizard-error"
                visible: wizard.error !== ""
                Layout.topMargin: 12
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                text: wizard.error
                textFormat: Text.PlainText
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
            Flow {
                Layout.topMargin: 22
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "wizard-back"
                    big: true
                    label: "Back"
                    press: wizard.busy ? null : () => wizard.back()
                }
                Btn {
                    objectName: "wizard-create"
                    kind: "primary"
                    big: true
                    label: wizard.createLabel
                    press: wizard.busy ? null : () => wizard.createOwner()
                }
            }
        }
    }

    Component {
        id: engine
        ColumnLayout {
            spacing: 0
            StepHeader {
                Layout.fillWidth: true
                title: wizard.title
                subtitle: wizard.subtitle
            }
            Slot {
                objectName: "wizard-engine-slot"
                Layout.fillWidth: true
                key: "engine.setup"
                model: root.model
            }
            Btn {
                objectName: "wizard-continue"
                Layout.topMargin: 22
                kind: "primary"
                big: true
                label: "Continue"
                press: () => wizard.next()
            }
        }
    }

    Component {
        id: line
        ColumnLayout {
            spacing: 0
            StepHeader {
                Layout.fillWidth: true
                title: wizard.title
                subtitle: wizard.subtitle
            }
            Panel {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        text: "Supported"
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Muted {
                        Layout.topMargin: 8
                        Layout.fillWidth: true
                        size: 13.5
                        textFormat: Text.PlainText
                        text: "Twilio · Telnyx · Vonage · Plivo · any SIP provider · a landline through an FXO box (e.g. Grandstream HT813)"
                    }
                }
            }
            Flow {
                Layout.topMargin: 22
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "wizard-skip"
                    big: true
                    label: "Skip for now"
                    press: () => wizard.next()
                }
                Btn {
                    objectName: "wizard-connect-line"
                    kind: "primary"
                    big: true
                    label: "Connect a line after setup"
                    press: () => wizard.next()
                }
            }
        }
    }

    Component {
        id: done
        ColumnLayout {
            spacing: 0
            StepHeader {
                Layout.fillWidth: true
                title: wizard.title
                subtitle: wizard.subtitle
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "wizard-talk"
                    kind: "amber"
                    big: true
                    iconName: "mic"
                    label: "Talk to Duz"
                    press: wizard.finishing ? null : () => wizard.talkToDuz()
                }
                Btn {
                    objectName: "wizard-home"
                    kind: "primary"
                    big: true
                    label: "Go to Home"
                    press: wizard.finishing ? null : () => wizard.goHome()
                }
            }
        }
    }
}
