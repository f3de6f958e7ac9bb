import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The business tour over the current page: a dimmed layer with a hole on one element at a time and a bubble
// that names it. The page stays visible under it. Only Done gives true; "Skip tour", Escape or any other
// close give false.
T.Popup {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property bool completed: false
    readonly property alias tourState: tour

    objectName: "business-tour"
    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: T.Popup.CloseOnEscape

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 300 }
    }
    onOpened: measure.restart()
    onClosed: if (root.reply) root.reply.give(root.completed)

    TourOverlayState {
        id: tour
        overlay: layer
        wording: root.wording
        bubbleHeight: bubble.implicitHeight
        onLocateWanted: measure.restart()
        onFinished: completed => {
            root.completed = completed
            root.close()
        }
    }

    // The page under the overlay is measured a frame after each change, once it has been laid out.
    Timer {
        id: measure
        interval: 16
        onTriggered: tour.locate()
    }

    contentItem: Item {
        id: layer

        TourShade {
            objectName: "tour-shade"
            anchors.fill: parent
            visible: tour.ready
            hole: tour.hasTarget ? tour.target : Qt.rect(0, 0, 0, 0)
            TapHandler {
                onTapped: tour.next()
            }
        }

        BusinessTourBubble {
            id: bubble
            visible: tour.ready
            x: tour.bubble.x
            y: tour.bubble.y
            width: tour.bubbleWidth
            tour: tour
            rtl: root.rtl || root.wording !== "en"
        }
    }
}
