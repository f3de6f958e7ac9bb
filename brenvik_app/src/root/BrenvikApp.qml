import QtQuick
import Brenvik.CrashGuard
import Brenvik.Root
import Brenvik.Views
import Brenvik.Modes

// The application's root view: places the edition and the mode controller for every view below it and
// shows the screen the root state picked. Pages of other areas come by name; a missing one shows the
// stop-gap page.
Item {
    id: root
    required property BrenvikAppState appState
    readonly property string title: root.appState.title
    // The first screens outside the mode's home, and the stop-gap, speak the language the state chose; the
    // homes bring their own.
    readonly property bool wrapped: root.appState.firstScreen !== "home" || root.appState.showsStopGap
    readonly property bool persian: root.wrapped && root.appState.localeName === "fa"
    objectName: "brenvik-app"
    implicitWidth: 1100
    implicitHeight: 760
    Edition.edition: root.appState.edition
    ModeController.controller: root.appState.modes
    LayoutMirroring.enabled: root.persian
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: root.appState.start()

    // A registered page, made anew for each page and each cloud session.
    Repeater {
        model: root.appState.pageKey === "" ? [] : [root.appState.pageKey]
        delegate: Loader {
            objectName: "root-page"
            width: root.width
            height: root.height
            Component.onCompleted: setSource(root.appState.pageSource, {
                "appState": root.appState
            })
        }
    }

    // A home that fails to build shows the failed part in its place.
    GuardedLoader {
        objectName: "root-home"
        anchors.fill: parent
        visible: root.appState.pageKey === ""
        sourceComponent: {
            if (root.appState.pageKey !== "")
                return null;
            if (root.appState.showsStopGap)
                return stopGap;
            return root.appState.homeKind === "local" ? localHost : chooser;
        }
    }

    Component {
        id: chooser
        ModeChooser {}
    }
    Component {
        id: localHost
        DeferredPart {
            part: Component {
                LocalModeApp {}
            }
        }
    }
    Component {
        id: stopGap
        StopGapPage {
            wording: root.appState.wording
        }
    }
}
