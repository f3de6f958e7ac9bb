import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A modal sheet that rises from the bottom of the window: a drag handle, rounded top corners, at most
// `maxWidth` wide and centred, its content scrolling when taller than the window allows. It is closed with
// a value through finish(value); a tap outside, Escape or dragging it down closes it with none (undefined).
// `done(value)` reports the value once per opening.
Popup {
    id: root
    default property alias content: column.data
    property real maxWidth: 640
    // Extra space kept free above the sheet so it never covers the whole window.
    property real topGap: 48
    property var result: undefined
    property bool reported: false
    readonly property real dragOffset: handleDrag.active ? Math.max(0, handleDrag.translation.y) : 0
    signal done(var value)

    objectName: "bottom-sheet"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(root.maxWidth, parent ? parent.width : root.maxWidth)
    height: Math.min(sheetBody.implicitHeight, (parent ? parent.height : 600) - root.topGap)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: (parent ? parent.height - height : 0) + root.dragOffset

    function finish(value) {
        root.result = value
        root.close()
    }

    onAboutToShow: {
        root.result = undefined
        root.reported = false
    }
    onClosed: {
        if (root.reported)
            return
        root.reported = true
        root.done(root.result)
    }

    T.Overlay.modal: Rectangle {
        objectName: "bottom-sheet-barrier"
        color: Qt.rgba(0, 0, 0, 0.32)
    }

    enter: Transition {
        NumberAnimation {
            property: "y"
            from: root.parent ? root.parent.height : 0
            duration: Theme.reducedMotion ? 0 : 220
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: Theme.reducedMotion ? 0 : 120
        }
    }

    background: Rectangle {
        objectName: "bottom-sheet-frame"
        color: Theme.colors.surface
        radius: 16
        border.width: 1
        border.color: Theme.colors.lineColor
        // Only the top corners are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            height: 16
            color: Theme.colors.surface
        }
    }

    contentItem: Item {
        id: sheetBody
        implicitHeight: handleArea.height + flick.contentHeight + 16
        clip: true

        Item {
            id: handleArea
            objectName: "bottom-sheet-handle"
            width: parent.width
            height: 24
            Rectangle {
                anchors.centerIn: parent
                width: 36
                height: 4
                radius: 2
                color: Theme.colors.lineColor
            }
            DragHandler {
                id: handleDrag
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: {
                    if (!active && translation.y > Math.min(120, root.height / 3))
                        root.close()
                }
            }
        }

        Flickable {
            id: flick
            anchors.top: handleArea.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: column
                width: flick.width
            }
        }
    }
}
