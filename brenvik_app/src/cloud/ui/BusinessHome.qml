import QtQuick
import Harlune.Ui.Extras
import Brenvik.Cloud

// The signed-in home: the owners' frame for the owners and admins of the open workspace. The pages of the
// other roles are not part of this build yet; those people get a plain placeholder with the way out.
Item {
    id: root
    // Handed down by the cloud root view.
    property QtObject session: null
    property QtObject model: null
    property UiExtras extras: null
    property CloudAppState appState: null
    property Component wayOut: null
    // The Settings page shows its Account tab: the owners' frame hides its menu button then.
    property bool accountTabOpen: false
    objectName: "business-home"

    Loader {
        anchors.fill: parent
        active: root.appState !== null
        sourceComponent: root.appState && root.appState.runsBusiness ? owners : others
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
