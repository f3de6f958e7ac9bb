import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Deliveries

// The receipt photos kept with one delivery, one under the other, each loaded on its own and zoomable from
// its fitted size to six times it.
Item {
    id: root
    objectName: "receipt-photos-page"
    // A DeliveriesApiHandle.
    property QtObject api: null
    // The delivery's id (a number or a text) and how many photos it has.
    property var order: null
    property int count: 0
    property string wording: "en"
    property var pages: null
    property var hubPage: null
    readonly property ReceiptPhotosState state: ReceiptPhotosState {
        id: photos
        api: root.api
        order: root.order
        count: root.count
        wording: root.wording
    }
    implicitHeight: list.contentHeight + title.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Text {
        id: title
        objectName: "receipt-photos-title"
        x: 16
        y: 16
        width: root.width - 32
        text: photos.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    ListView {
        id: list
        anchors.top: title.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        clip: true
        spacing: 12
        // The list waits for the api, so each entry asks once with what it needs.
        model: photos.api !== null ? photos.count : 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: ColumnLayout {
            id: entry
            required property int index
            objectName: "receipt-photo-" + index
            width: ListView.view.width
            spacing: 6
            readonly property ReceiptPhotoEntry photo: ReceiptPhotoEntry {
                page: photos
                index: entry.index
            }
            readonly property string caption: photos.caption(entry.index)
            Muted {
                objectName: "receipt-caption-" + entry.index
                visible: entry.caption !== ""
                Layout.fillWidth: true
                size: 13.5
                horizontalAlignment: Text.AlignLeft
                text: entry.caption
            }
            Skeleton {
                objectName: "receipt-loading-" + entry.index
                visible: entry.photo.status === "waiting"
                Layout.fillWidth: true
                Layout.preferredHeight: 240
                layout: Skeleton.List
                label: photos.loadingLabel
            }
            Text {
                objectName: "receipt-error-" + entry.index
                visible: entry.photo.status === "failed"
                Layout.fillWidth: true
                text: entry.photo.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Icon {
                objectName: "receipt-broken-" + entry.index
                visible: entry.photo.broken
                Layout.alignment: Qt.AlignHCenter
                name: "image_not_supported_outline"
                size: 48
                color: Theme.colors.inkMuted
            }
            Flickable {
                id: zoomer
                objectName: "receipt-zoom-" + entry.index
                visible: entry.photo.status === "done" && !entry.photo.broken
                property real zoom: 1
                // The picture fitted whole to the width; the zoom grows it from there.
                readonly property real fittedHeight: width / picture.aspect
                function zoomTo(factor) {
                    zoom = photos.clampZoom(factor)
                }
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? fittedHeight : 0
                clip: true
                contentWidth: width * zoom
                contentHeight: fittedHeight * zoom
                boundsBehavior: Flickable.StopAtBounds
                interactive: zoom > 1
                ReceiptPicture {
                    id: picture
                    objectName: "receipt-picture-" + entry.index
                    width: zoomer.contentWidth
                    height: zoomer.contentHeight
                    image: entry.photo.image
                }
                PinchHandler {
                    target: null
                    property real startZoom: 1
                    onActiveChanged: if (active) startZoom = zoomer.zoom
                    onActiveScaleChanged: zoomer.zoomTo(startZoom * activeScale)
                }
                WheelHandler {
                    acceptedModifiers: Qt.ControlModifier
                    onWheel: event => zoomer.zoomTo(zoomer.zoom * (event.angleDelta.y > 0 ? 1.25 : 0.8))
                }
                TapHandler {
                    onDoubleTapped: zoomer.zoomTo(zoomer.zoom > 1 ? 1 : 2)
                }
            }
        }
    }
}
