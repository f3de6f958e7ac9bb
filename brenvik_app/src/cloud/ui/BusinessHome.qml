import QtQuick
import Harlune.Ui.Extras
import Brenvik.Cloud
import Brenvik.Frame

// The signed-in home: publishes the roles the person may switch between and shows the owners' frame to
// the owners and admins of the open business (and while none is open), the staff page to everybody else.
Item {
    id: root
    // Handed down by the cloud root view.
    property QtObject session: null
    property QtObject model: null
    property UiExtras extras: null
    property CloudAppState appState: null
    property Component wayOut: null
    // The page of the people who are neither owner nor admin of the business; until the host hands one
    // in they get a plain placeholder with the way out.
    property Component staffPage: null
    // Placed in front of the owners' frame when given: a view whose `child` is set to the frame (the
    // business set-up's gate).
    property Component ownerGate: null
    // The Settings page shows its Account tab: the owners' frame hides its menu button then.
    property bool accountTabOpen: false
    readonly property BusinessHomeState home: BusinessHomeState {
        session: root.session
        context: root
    }
    objectName: "business-home"
    RoleScope.scope: root.home.roles

    Loader {
        objectName: "business-home-frame"
        anchors.fill: parent
        active: root.appState !== null
        sourceComponent: root.home.staffOnly ? (root.staffPage !== null ? root.staffPage : others)
                                             : root.ownerGate !== null ? root.ownerGate : owners
        onLoaded: {
            if (root.ownerGate !== null && sourceComponent === root.ownerGate && "child" in item)
                item.child = owners
        }
    }
    Component {
        id: owners
        OwnerFrame {
            objectName: "owner-frame"
            model: root.model
            session: root.session
            extras: root.extras
            language: root.appState.locale
            accountTabOpen: root.accountTabOpen
        }
    }
    Component {
        id: others
        StagePlaceholder {
            stageWords: root.appState.stageWords
            notAvailableText: root.appState.notAvailableText
            signOutLabel: root.appState.signOutLabel
            wayOut: root.wayOut
            onSignOut: root.appState.signOut()
        }
    }
}
