import QtQuick
import QtQuick.Shapes

// A box whose corners each have their own radius (a chat bubble's sharper corner), with an optional border.
Shape {
    id: root
    property color color: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 14
    property real topLeft: root.radius
    property real topRight: root.radius
    property real bottomRight: root.radius
    property real bottomLeft: root.radius
    readonly property real inset: root.borderWidth / 2

    ShapePath {
        fillColor: root.color
        strokeColor: root.borderWidth > 0 ? root.borderColor : "transparent"
        strokeWidth: root.borderWidth > 0 ? root.borderWidth : -1
        startX: root.inset + root.topLeft
        startY: root.inset
        PathLine { x: root.width - root.inset - root.topRight; y: root.inset }
        PathArc {
            x: root.width - root.inset
            y: root.inset + root.topRight
            radiusX: root.topRight
            radiusY: root.topRight
        }
        PathLine { x: root.width - root.inset; y: root.height - root.inset - root.bottomRight }
        PathArc {
            x: root.width - root.inset - root.bottomRight
            y: root.height - root.inset
            radiusX: root.bottomRight
            radiusY: root.bottomRight
        }
        PathLine { x: root.inset + root.bottomLeft; y: root.height - root.inset }
        PathArc {
            x: root.inset
            y: root.height - root.inset - root.bottomLeft
            radiusX: root.bottomLeft
            radiusY: root.bottomLeft
        }
        PathLine { x: root.inset; y: root.inset + root.topLeft }
        PathArc {
            x: root.inset + root.topLeft
            y: root.inset
            radiusX: root.topLeft
            radiusY: root.topLeft
        }
    }
}
