import QtQuick
import QtQuick.Controls.Basic
import Brenvik.Market.Shared

// Claim photos full screen: swipe between them, pinch to zoom (up to five times), close with the button.
// It opens at the photo its state names as the first.
Rectangle {
    id: root
    objectName: "photo-viewer"
    property PhotoViewerState viewer: null
    signal closed()
    color: "black"

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        ToolButton {
            objectName: "photo-viewer-close"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "✕"
            palette.buttonText: "white"
            ToolTip.text: root.viewer ? root.viewer.closeLabel : ""
            Accessible.name: root.viewer ? root.viewer.closeLabel : ""
            onClicked: root.closed()
        }
        Text {
            objectName: "photo-viewer-title"
            anchors.centerIn: parent
            text: root.viewer ? root.viewer.title : ""
            visible: text !== ""
            color: "white"
            font.pixelSize: 18
        }
    }

    ListView {
        id: pages
        objectName: "photo-viewer-pages"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: root.viewer ? root.viewer.zoom <= 1 : true
        model: root.viewer ? root.viewer.count : 0
        currentIndex: root.viewer ? root.viewer.at : 0
        onCurrentIndexChanged: if (root.viewer) root.viewer.show(currentIndex)
        delegate: Item {
            id: page
            required property int index
            width: pages.width
            height: pages.height
            clip: true
            PhotoPicture {
                objectName: "photo-viewer-photo-" + page.index
                anchors.fill: parent
                bytes: root.viewer ? root.viewer.photoAt(page.index) : ""
                scale: root.viewer && root.viewer.at === page.index ? root.viewer.zoom : 1
            }
            PinchHandler {
                id: pinch
                target: null
                property real startZoom: 1
                onActiveChanged: if (active) startZoom = root.viewer.zoom
                onActiveScaleChanged: if (active) root.viewer.zoom = startZoom * activeScale
            }
        }
    }
}
