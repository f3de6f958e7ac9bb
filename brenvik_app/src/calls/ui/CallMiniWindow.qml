import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Calls

// The draggable, resizable window of a minimised video call over the app, inside the area it is given. A
// tap brings the call screen back (or untucks the window from an edge), a long press picks the next size,
// a drag moves it and a pinch resizes it; dropped near an edge it tucks in, leaving a strip with a chevron.
Item {
    id: root
    property CallScreenModel screen: null
    readonly property CallMiniWindowModel mini: geometry

    CallMiniWindowModel {
        id: geometry
        screen: root.screen
        areaWidth: root.width
        areaHeight: root.height
    }

    // A soft shadow in place of elevation.
    Rectangle {
        x: window.x - 3
        y: window.y - 1
        width: window.width + 6
        height: window.height + 6
        radius: 21
        color: Qt.rgba(0, 0, 0, 0.25)
    }
    Rectangle {
        id: window
        objectName: "call-mini-window"
        x: geometry.x
        y: geometry.y
        width: geometry.width
        height: geometry.height
        radius: 18
        color: "#10233A"
        Accessible.role: Accessible.Button
        Accessible.name: root.screen ? root.screen.words.returnToVideo || "" : ""

        Behavior on x { enabled: !geometry.dragging; NumberAnimation { duration: 180 } }
        Behavior on y { enabled: !geometry.dragging; NumberAnimation { duration: 180 } }
        Behavior on width { enabled: !geometry.dragging; NumberAnimation { duration: 180 } }
        Behavior on height { enabled: !geometry.dragging; NumberAnimation { duration: 180 } }

        CallVideoView {
            objectName: "call-mini-large"
            anchors.fill: parent
            visible: !geometry.tucked
            radius: 18
            screen: root.screen
            trackId: root.screen ? root.screen.largeTrackId : ""
            mirrored: root.screen ? root.screen.largeMirrored : false
        }
        Rectangle {
            visible: !geometry.tucked && root.screen && root.screen.smallTrackId !== ""
            x: parent.width - width - 6
            y: parent.height - height - 6
            width: parent.width * 0.3
            height: parent.height * 0.3
            radius: 6
            color: "black"
            CallVideoView {
                objectName: "call-mini-small"
                anchors.fill: parent
                radius: 6
                screen: root.screen
                trackId: root.screen ? root.screen.smallTrackId : ""
                mirrored: root.screen ? root.screen.smallMirrored : false
            }
        }
        Icon {
            objectName: "call-mini-chevron"
            visible: geometry.tucked
            // At the visible end, pointing back into the screen.
            x: geometry.tuckedLeft ? parent.width - 26 + (26 - width) / 2 : (26 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            rotation: geometry.tuckedLeft ? -90 : 90
            name: "expand"
            size: 22
            color: "white"
        }

        TapHandler {
            // The release that ends a long press is no tap.
            property bool held: false
            onPressedChanged: if (pressed) held = false
            onLongPressed: {
                held = true
                geometry.longPress()
            }
            onTapped: if (!held) geometry.tap()
        }
        DragHandler {
            target: null
            onActiveChanged: active ? geometry.startGesture() : geometry.endGesture()
            onTranslationChanged: if (active) geometry.moveGesture(translation.x, translation.y, 1)
        }
        PinchHandler {
            target: null
            onActiveChanged: active ? geometry.startGesture() : geometry.endGesture()
            onScaleChanged: if (active) geometry.moveGesture(translation.x, translation.y, scale)
        }
    }
}
