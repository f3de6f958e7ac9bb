import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.Safety

// The people the account blocked, each with "Unblock"; opened over the window by the blocked people row.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"
    readonly property BlockedPeoplePageState state: pageState
    pageTitle: SafetyTexts.text("blockedPeople", root.wording)

    BlockedPeoplePageState {
        id: pageState
        wording: root.wording
        session: root.session
    }

    Item {
        objectName: "blocked-people-page"
        anchors.fill: parent
        Skeleton {
            objectName: "blocked-people-loading"
            visible: pageState.phase === "loading"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            layout: Skeleton.List
            height: 288
            label: SafetyTexts.text("loading", root.wording)
        }
        Btn {
            objectName: "blocked-people-retry"
            visible: pageState.phase === "failed"
            anchors.centerIn: parent
            label: SafetyTexts.text("loadFailed", root.wording)
            kind: "ghost"
            press: () => pageState.retry()
        }
        Muted {
            objectName: "blocked-people-empty"
            visible: pageState.phase === "empty"
            anchors.centerIn: parent
            text: SafetyTexts.text("nobodyBlocked", root.wording)
            size: 14
        }
        ListView {
            objectName: "blocked-people-list"
            visible: pageState.phase === "list"
            anchors.fill: parent
            clip: true
            model: pageState.people
            delegate: Tile {
                id: row
                required property var modelData
                objectName: "blocked-person-" + modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                title: modelData.label
                trailing: Component {
                    Btn {
                        objectName: "blocked-person-unblock-" + row.modelData.id
                        label: SafetyTexts.text("unblock", root.wording)
                        kind: "ghost"
                        small: true
                        press: () => pageState.unblock(row.modelData.id, root.contentItem)
                    }
                }
            }
        }
    }
}
