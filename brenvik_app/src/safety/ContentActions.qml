import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Safety

// The "more" button of a piece of content another person wrote, with its menu: report it or block its
// author. `done` is called after a successful report or block.
Item {
    id: root
    property QtObject session: null
    property string kind: ""
    property string contentId: ""
    property string wording: "en"
    property var done: null
    readonly property ContentActionsModel model: actions
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    ContentActionsModel {
        id: actions
        session: root.session
        kind: root.kind
        contentId: root.contentId
        wording: root.wording
        onDone: if (typeof root.done === "function") root.done()
    }
    Btn {
        id: button
        objectName: actions.menuKey
        iconName: "safety_more_horiz"
        kind: "ghost"
        small: true
        Accessible.name: actions.tooltip
        ToolTip.visible: hovered
        ToolTip.text: actions.tooltip
        press: () => menu.open()
    }
    Menu {
        id: menu
        objectName: "content-menu"
        y: button.height
        MenuItem {
            objectName: "content-menu-report"
            text: actions.entries[0].label
            font.family: Theme.plex
            onTriggered: actions.choose("report", root)
        }
        MenuItem {
            objectName: "content-menu-block"
            text: actions.entries[1].label
            font.family: Theme.plex
            onTriggered: actions.choose("block", root)
        }
    }
}
