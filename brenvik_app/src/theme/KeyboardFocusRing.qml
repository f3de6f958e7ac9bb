import QtQuick
import Brenvik.Theme

// One per window: the amber ring inside the edge of whichever button holds keyboard focus. Focus given by a
// click or a touch draws none, and the button's own outline shows again once the ring leaves it.
Item {
    id: root
    readonly property Item focused: root.Window.activeFocusItem
    readonly property bool shown: root.focused !== null && CloudStyle.ringsFocus(root.focused)
                                  && root.focused.visualFocus === true
    readonly property var ring: CloudStyle.theme.filledButton.focusBorder

    Rectangle {
        objectName: "keyboard-focus-ring"
        // Inside the button, so the ring moves and scrolls with it.
        parent: root.shown ? root.focused : root
        visible: root.shown
        anchors.fill: parent
        z: 1000
        radius: root.shown && root.focused.background ? root.focused.background.radius : 0
        color: "transparent"
        border.width: root.ring.width
        border.color: root.ring.color
    }
}
