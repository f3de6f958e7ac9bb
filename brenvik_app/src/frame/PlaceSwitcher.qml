import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The place switcher that replaces the side menu's items while the account header is expanded: the account
// in use and one row per place, or the sign-in prompt when no one is signed in. A row's action first
// collapses the switcher (done) and, in the drawer, closes it (drawerCloseRequested).
Flickable {
    id: root
    property QtObject controller: null
    property bool drawer: false
    property string wording: "en"
    readonly property alias busy: switcher.busy
    signal done()
    signal drawerCloseRequested()

    objectName: "place-switcher"
    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: false

    PlaceSwitcherState {
        id: switcher
        controller: root.controller
        drawer: root.drawer
        wording: root.wording
        onDoneRequested: root.done()
        onDrawerCloseRequested: root.drawerCloseRequested()
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 2

        SignInPrompt {
            Layout.fillWidth: true
            Layout.margins: 8
            visible: switcher.signInOnly
            wording: root.wording
            active: switcher.busy === ""
            onActivated: switcher.signIn(root)
        }

        Item {
            id: accountRow
            objectName: "switch-account"
            Layout.fillWidth: true
            visible: switcher.hasAccount
            implicitHeight: Math.max(52, accountLine.implicitHeight + 16)
            Accessible.role: Accessible.ListItem
            Accessible.name: switcher.accountName
            Accessible.selected: switcher.accountInUse
            RowLayout {
                id: accountLine
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 12
                AccountAvatar {
                    radius: 16
                    account: switcher.face
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "switch-account-name"
                        Layout.fillWidth: true
                        text: switcher.accountName
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: switcher.accountInUse ? 700 : 500
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "switch-account-email"
                        Layout.fillWidth: true
                        visible: switcher.accountLine !== ""
                        text: switcher.accountLine
                        textFormat: Text.PlainText
                        color: Theme.accent.accentMuted
                        font.family: Theme.plex
                        font.pointSize: 12 * Theme.pt
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Icon {
                    objectName: "switch-account-in-use"
                    visible: switcher.accountInUse
                    name: "check_circle"
                    size: 20
                    color: Theme.accent.accentText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: FrameHeaderTexts.text("inUse", root.wording)
                }
            }
        }

        Repeater {
            model: switcher.places
            SideMenuRow {
                id: place
                required property var modelData
                readonly property bool current: place.modelData.current
                objectName: place.modelData.key
                Layout.fillWidth: true
                indent: 22
                label: place.modelData.label
                // The current place has no action; nothing reacts while an action runs.
                tap: place.current || switcher.busy !== "" ? null
                                                           : () => switcher.choosePlace(place.modelData.key, root)
                Accessible.selected: place.current
                leading: Component {
                    SideDot {
                        side: "business"
                        size: 12
                    }
                }
                trailing: place.current ? inUseTick : (switcher.busy === place.modelData.key ? busyRing : null)
            }
        }
    }

    Component {
        id: inUseTick
        Icon {
            objectName: "place-in-use"
            name: "check"
            size: 18
            color: Theme.accent.accentText
            Accessible.role: Accessible.StaticText
            Accessible.name: FrameHeaderTexts.text("inUse", root.wording)
        }
    }
    Component {
        id: busyRing
        Spinner {
            objectName: "place-busy"
            size: 16
            stroke: 2
            color: Theme.accent.accentText
        }
    }
}
