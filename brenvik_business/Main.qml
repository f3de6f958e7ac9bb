import QtQuick
import Harlune.Ui
import Harlune.Ui.Theme
import Harlune.Ui.Extras
import Harlune.Ui.Shell
import Harlune.Ui.AuthPages
import Harlune.Desk.State
import Harlune.Desk.Companion

// The application's root view: the engine's gate picks the loading page, the first-run setup, the sign-in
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
        LoadingPage {
            appState: root.appState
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
