import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Harlune.Ui.Theme
import Harlune.Ui.Extras
import Harlune.Ui.Shell
import Harlune.Ui.AuthPages
import Harlune.Desk.State
import Harlune.Desk.Companion
import Brenvik.Skeleton

// The engine UI's app shell: the engine's gate picks the loading page, the first-run setup, the sign-in
// page, the shell or, on a paired companion, the companion shell; toasts float over all of them, tool
// approvals open above, and rings and a call taken on this computer above everything.
SnackHost {
    id: root
    property QtObject appState: null
    property QtObject hostExtras: null
    // Right-to-left layout, for the Persian pictures.
    property bool rtl: false
    readonly property string gate: root.appState ? root.appState.gate : "loading"

    UiExtras.extras: root.hostExtras
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Binding {
        target: Theme
        property: "dark"
        value: root.appState ? root.appState.dark : false
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Loader {
        id: home
        objectName: "gate-" + root.gate
        anchors.fill: parent
        sourceComponent: {
            switch (root.gate) {
            case "setup":
                return wizard;
            case "signIn":
                return signIn;
            case "app":
                return shell;
            case "companion":
                return companionShell;
            default:
                return loading;
            }
        }
    }
    Component {
        id: loading
        Item {
            readonly property string failure: root.appState ? root.appState.startError : ""
            Skeleton {
                objectName: "local-loading"
                visible: parent.failure === ""
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                layout: Skeleton.List
                height: 288
                label: "Loading"
                heroHeight: 210
            }
            // A failed start would otherwise leave the skeleton on screen for good.
            ColumnLayout {
                visible: parent.failure !== ""
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                spacing: 14
                Text {
                    objectName: "local-start-error"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: parent.parent.failure
                    color: Theme.red
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Btn {
                    objectName: "local-start-retry"
                    Layout.alignment: Qt.AlignHCenter
                    label: "Try again"
                    press: function () {
                        root.appState.retry();
                    }
                }
            }
        }
    }
    Component {
        id: wizard
        SetupWizard {
            model: root.appState
        }
    }
    Component {
        id: signIn
        SignInPage {
            model: root.appState
        }
    }
    Component {
        id: shell
        Shell {
            model: root.appState
            withSidebar: true
        }
    }
    Component {
        id: companionShell
        CompanionShell {
            model: root.appState
        }
    }
    ApprovalDialogs {
        anchors.fill: parent
        model: root.appState
    }
    RingOverlay {
        anchors.fill: parent
        model: root.appState
    }
}
