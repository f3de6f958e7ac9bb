import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// One device: its kind's icon with the online dot at the lower end corner, its name and last-seen line, and
// the menu of what can be done with it.
Tile {
    id: root
    property DeviceAccountsPanelState accounts: null
    property Item context: null
    property var row: ({})
    // "<kind>-<index>": the row's controls are named after it.
    property string name: ""
    property bool last: false
    objectName: "device-" + root.name
    title: root.row.name
    subtitle: root.row.subtitle
    noDivider: root.last
    leading: Component {
        Item {
            implicitWidth: 24
            implicitHeight: 24
            Icon {
                anchors.centerIn: parent
                name: root.row.icon
                size: 22
                color: Theme.colors.inkMuted
            }
            Rectangle {
                objectName: "device-dot-" + root.name
                width: 8
                height: 8
                radius: 4
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                color: root.row.online ? "#2e9e5b" : "#9a9a9a"
                border.width: 1
                border.color: Theme.colors.surface
            }
        }
    }
    trailing: Component {
        Btn {
            id: menuButton
            objectName: "device-menu-" + root.name
            kind: "ghost"
            small: true
            iconName: "more_vert"
            enabled: root.accounts && !root.accounts.busy
            Accessible.name: root.row.manageTip
            ToolTip.visible: menuButton.hovered
            ToolTip.text: root.row.manageTip
            press: () => menu.open()

            Menu {
                id: menu
                y: menuButton.height
                MenuItem {
                    objectName: "device-setup-code-" + root.name
                    text: root.accounts ? root.accounts.words.showSetupCode : ""
                    onTriggered: root.accounts.showSetupCode(root.row.key, root.context)
                }
                MenuItem {
                    objectName: "device-rename-" + root.name
                    text: root.accounts ? root.accounts.words.rename : ""
                    onTriggered: root.accounts.rename(root.row.key, root.context)
                }
                MenuItem {
                    objectName: "device-sign-out-" + root.name
                    visible: root.row.signedIn
                    height: visible ? implicitHeight : 0
                    text: root.accounts ? root.accounts.words.signOutDevice : ""
                    onTriggered: root.accounts.signOut(root.row.key, root.context)
                }
                MenuItem {
                    objectName: "device-remove-" + root.name
                    text: root.accounts ? root.accounts.words.removeDevice : ""
                    onTriggered: root.accounts.remove(root.row.key, root.context)
                }
            }
        }
    }
}
