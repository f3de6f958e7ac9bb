import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.SignIn
import Brenvik.Agreements
import Brenvik.Gates

// A gate before the home, inside the set-up's ways out: the title, the explanation, the agreement sentence,
// the button that runs the gate's action and the way out. Failures show as a brief message.
SnackMessenger {
    id: root
    property QtObject appState: null
    // "joinApp" or "terms".
    property string kind: ""
    readonly property alias gate: gateState
    objectName: gateState.screenKey

    AgreeScreenState {
        id: gateState
        appState: root.appState
        kind: root.kind
        onErrorShown: message => root.show(message)
    }

    SetupExit {
        id: frame
        anchors.fill: parent
        appState: root.appState
        pausedTitle: gateState.pausedTitle
        child: screen
        Component.onCompleted: gateState.useExit(frame.exitState)
    }

    Component {
        id: screen
        BrandedScreen {
            maxWidth: 460

            Column {
                width: parent ? parent.width : 0
                spacing: 16

                Text {
                    objectName: "agree-title"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: gateState.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.bricolage
                    font.pointSize: 28 * Theme.pt
                    font.weight: Font.Bold
                }
                Muted {
                    objectName: "agree-body"
                    width: parent.width
                    size: 14
                    horizontalAlignment: Text.AlignLeft
                    text: gateState.body
                }
                LegalAgreement {
                    width: parent.width
                    partner: true
                    action: gateState.agreementLead
                }
                Btn {
                    objectName: gateState.agreeKey
                    width: parent.width
                    kind: "primary"
                    big: true
                    label: gateState.agreeLabel
                    press: !gateState.busy ? function() { gateState.agree() } : null
                }
                Btn {
                    objectName: gateState.otherKey
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "ghost"
                    label: gateState.otherLabel
                    press: function() { gateState.other() }
                }
            }
        }
    }

    Component.onDestruction: gateState.leave()
}
