import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The business set-up under a bar of ways out: sign out, switch account and continue later. While paused the
// set-up stays alive under a card that resumes it, hidden and told that it is paused.
FocusScope {
    id: root
    property QtObject session: null
    property QtObject appState: null
    // The set-up view shown under the bar.
    property Component child: null
    property string pausedTitle: ""
    // The set-up may be left for what it sets up (a business that already opens): the paused card offers
    // to go there, through `leave`, beside resuming.
    property bool canLeave: false
    signal leave()
    readonly property alias exitState: exit
    readonly property Item childItem: setup.item
    objectName: "setup-exit"

    SetupExitState {
        id: exit
        session: root.session
        locale: root.appState ? root.appState.locale : "en"
        pausedTitle: root.pausedTitle
        // Whatever held the keyboard in the set-up lets go before the card covers it.
        onReleaseFocus: root.forceActiveFocus()
    }

    Column {
        id: bar
        objectName: "setup-exit-bar"
        width: parent.width
        topPadding: 8
        spacing: 4
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Btn {
                objectName: "setup-sign-out"
                kind: "ghost"
                small: true
                label: exit.words.signOut
                press: !exit.signingOut ? function() { exit.signOut() } : null
            }
            Btn {
                objectName: "setup-switch-account"
                kind: "ghost"
                small: true
                label: exit.words.switchAccount
                press: !exit.signingOut ? function() { exit.switchAccount() } : null
            }
            Btn {
                objectName: "setup-later"
                visible: !exit.paused
                kind: "ghost"
                small: true
                label: exit.laterLabel
                press: !exit.saving && !exit.signingOut ? function() { exit.pause() } : null
            }
        }
        Text {
            objectName: "setup-exit-error"
            visible: exit.error !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: exit.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
    }

    Item {
        objectName: "setup-exit-rest"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        Loader {
            id: setup
            objectName: "setup-exit-child"
            anchors.fill: parent
            visible: !exit.paused
            enabled: !exit.paused
            sourceComponent: root.child
            onLoaded: {
                if ("session" in setup.item)
                    setup.item.session = Qt.binding(() => root.session)
                if ("appState" in setup.item)
                    setup.item.appState = Qt.binding(() => root.appState)
                // A set-up that runs animations stops them while it is covered.
                if ("paused" in setup.item)
                    setup.item.paused = Qt.binding(() => exit.paused)
            }
        }
        Panel {
            objectName: "setup-paused-card"
            visible: exit.paused
            anchors.centerIn: parent
            width: Math.min(420, parent.width - 48)
            hInset: 24
            vInset: 24
            Column {
                spacing: 16
                Text {
                    objectName: "setup-paused-title"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: exit.cardTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.bricolage
                    font.pointSize: 22 * Theme.pt
                    font.weight: Font.Bold
                }
                Btn {
                    objectName: "setup-resume"
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "primary"
                    label: exit.words.resume
                    press: function() { exit.resume() }
                }
                Btn {
                    objectName: "setup-leave"
                    visible: root.canLeave
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "ghost"
                    label: exit.words.leave
                    press: function() { root.leave() }
                }
            }
        }
    }
}
