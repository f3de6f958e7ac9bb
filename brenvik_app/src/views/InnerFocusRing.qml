import QtQuick
import Brenvik.Views

// The amber keyboard-focus ring over its child: shown while the item it belongs to holds the focus itself
// (not one of its children) and the last input was a key or a mouse, gone after a touch.
Item {
    id: root
    default property alias content: holder.data
    // How far the ring reaches outside the child on each side.
    property real outset: 0
    property real radius: 0
    // The focusable item the ring stands for: by default the one it sits in.
    property Item focusItem: root.parent
    readonly property bool ringShown: FocusHighlight.traditional && root.focusItem !== null
                                      && root.Window.activeFocusItem === root.focusItem
    // As big as the child wants to be; the child itself fills the ring.
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "inner-focus-ring"
        visible: root.ringShown
        x: -root.outset
        y: -root.outset
        width: root.width + 2 * root.outset
        height: root.height + 2 * root.outset
        radius: root.radius
        color: "transparent"
        border.color: FocusHighlight.ringColor
        border.width: FocusHighlight.ringWidth
    }
}
