import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The round avatar button of a narrow frame's page head: a tap opens the side menu, a hold switches back to
// the previous account (or opens the menu with the switcher expanded). Outside a frame, or in a wide one
// whose menu is always shown, it is nothing and takes no space.
Item {
    id: root
    property string wording: "en"
    readonly property bool shown: root.FrameScope.present && !root.FrameScope.wide

    visible: root.shown
    implicitWidth: slot.item ? slot.item.implicitWidth : 0
    implicitHeight: slot.item ? slot.item.implicitHeight : 0
    width: implicitWidth
    height: implicitHeight

    FrameMenuButtonState {
        id: menu
        wording: root.wording
    }

    Loader {
        id: slot
        active: root.shown
        sourceComponent: T.AbstractButton {
            id: button
            objectName: "frame-menu"
            padding: 8
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            implicitWidth: leftPadding + rightPadding + face.implicitWidth
            implicitHeight: topPadding + bottomPadding + face.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: menu.label
            ToolTip.visible: button.hovered
            ToolTip.text: menu.tooltip
            onClicked: root.FrameScope.open(false)
            onPressAndHold: menu.hold(root)
            background: Rectangle {
                radius: width / 2
                color: button.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent"
                border.width: button.visualFocus ? 2 : 0
                border.color: Theme.amber
            }
            contentItem: AccountAvatar {
                id: face
                radius: 16
                account: menu.face
            }
        }
    }
}
