import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.CallFlow

// The canvas box: links, the start node, the line cards and the agent cards under one pan and zoom.
Rectangle {
    id: box
    property QtObject flow: null
    objectName: "flow-canvas"
    color: Theme.colors.pageBg
    border.width: 1
    border.color: Theme.colors.lineColor
    clip: true
    onWidthChanged: if (box.flow) box.flow.setViewport(box.width, box.height)
    onHeightChanged: if (box.flow) box.flow.setViewport(box.width, box.height)
    Component.onCompleted: if (box.flow) box.flow.setViewport(box.width, box.height)

    // The background: drag to move around, tap to remove a link.
    MouseArea {
        id: background
        objectName: "flow-background"
        anchors.fill: parent
        preventStealing: true
        property point last
        property bool moved: false
        onPressed: mouse => {
            background.last = Qt.point(mouse.x, mouse.y)
            background.moved = false
        }
        onPositionChanged: mouse => {
            const dx = mouse.x - background.last.x
            const dy = mouse.y - background.last.y
            if (!background.moved && Math.abs(dx) + Math.abs(dy) < 4)
                return
            background.moved = true
            background.last = Qt.point(mouse.x, mouse.y)
            box.flow.pan(dx, dy)
        }
        onReleased: mouse => {
            if (!background.moved)
                box.flow.tapBackground(mouse.x, mouse.y)
        }
    }
    WheelHandler {
        target: null
        onWheel: event => box.flow.zoomAround(Math.pow(1.0015, event.angleDelta.y), point.position.x,
                                              point.position.y)
    }
    PinchHandler {
        id: pinch
        target: null
        property real last: 1
        onActiveChanged: pinch.last = 1
        onActiveScaleChanged: {
            box.flow.zoomAround(pinch.activeScale / pinch.last, pinch.centroid.position.x,
                                pinch.centroid.position.y)
            pinch.last = pinch.activeScale
        }
    }

    FlowEdges {
        anchors.fill: parent
        flow: box.flow
        muted: Theme.colors.inkMuted
    }

    Item {
        id: canvas
        objectName: "flow-content"
        // Places on the canvas are absolute, worked out in C++: they do not turn around right to left.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        x: box.flow ? box.flow.dx : 0
        y: box.flow ? box.flow.dy : 0
        scale: box.flow ? box.flow.scale : 1
        transformOrigin: Item.TopLeft
        width: box.flow ? box.flow.canvasWidth : 1300
        height: box.flow ? box.flow.canvasHeight : 640

        FlowStartNode {
            visible: box.flow && box.flow.showStart
            x: 20
            y: 163
        }
        Repeater {
            model: box.flow ? box.flow.lines : []
            FlowLineCard {
                required property var modelData
                required property int index
                objectName: "flow-line-" + index
                x: modelData.x
                y: modelData.y
                title: modelData.title
                label: modelData.label
                onLinkStarted: box.flow.startLineLink(index)
                onLinkMoved: (dx, dy) => box.flow.moveLink(dx, dy)
                onLinkEnded: box.flow.endLink()
                mapTarget: box
            }
        }
        Repeater {
            model: box.flow ? box.flow.cards : null
            FlowAgentCard {
                flow: box.flow
                mapTarget: box
            }
        }
    }

    FlowToolbar {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        flow: box.flow
    }
    Muted {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 12
        size: 11
        text: "Pinch or scroll to zoom · drag the background to move around"
    }
}
