import QtQuick
import Brenvik.Modes

// The engine on this computer inside the application: the host makes and starts the one engine state once
// this view is complete, and the engine UI's shell follows the engine's gate. The shell is made only once
// the host has its state and additions, so every page it makes sees both from its first binding on.
Item {
    id: root
    readonly property alias host: host
    objectName: "local-mode-app"

    LocalModeHost {
        id: host
    }
    Loader {
        anchors.fill: parent
        active: host.state !== null && host.extras !== null
        sourceComponent: LocalApp {
            id: app
            appState: host.state
            hostExtras: host.extras
            Component.onCompleted: host.showMessagesIn(app)
        }
    }
}
