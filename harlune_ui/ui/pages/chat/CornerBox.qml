import QtQuick

// A box whose corners each have their own radius (a chat bubble's sharper corner), with an optional border.
// Made of rectangles rather than a path: a renderer without a GPU fills a rectangle and copies its corners,
// where it would trace a path's outline anew in every frame. A corner of its own is the corner quarter of a
// box with that radius, laid over the main box's, so the colour must be opaque.
Item {
    id: root
    property color color: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 14
    property real topLeft: root.radius
    property real topRight: root.radius
    property real bottomRight: root.radius
    property real bottomLeft: root.radius

    component Face: Rectangle {
        color: root.color
        border.color: root.borderWidth > 0 ? root.borderColor : "transparent"
        border.width: root.borderWidth
    }
    component Corner: Item {
        id: corner
        required property real cornerRadius
        required property bool atRight
        required property bool atBottom
        visible: corner.cornerRadius !== root.radius
        width: Math.min(root.radius, root.width / 2)
        height: Math.min(root.radius, root.height / 2)
        x: corner.atRight ? root.width - corner.width : 0
        y: corner.atBottom ? root.height - corner.height : 0
        clip: true
        Face {
            x: corner.atRight ? -corner.width : 0
            y: corner.atBottom ? -corner.height : 0
            width: corner.width * 2
            height: corner.height * 2
            radius: corner.cornerRadius
        }
    }

    Face {
        anchors.fill: parent
        radius: root.radius
    }
    Corner { cornerRadius: root.topLeft; atRight: false; atBottom: false }
    Corner { cornerRadius: root.topRight; atRight: true; atBottom: false }
    Corner { cornerRadius: root.bottomRight; atRight: true; atBottom: true }
    Corner { cornerRadius: root.bottomLeft; atRight: false; atBottom: true }
}
