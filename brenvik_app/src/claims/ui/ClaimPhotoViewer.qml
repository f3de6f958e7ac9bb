import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Brenvik.Market.Shared

// A claim's evidence photo over the whole window, fitted to it; its close button (or Escape) closes it.
Popup {
    id: root
    objectName: "claim-photo-viewer"
    // The photo's encoded bytes.
    property var photo: null
    property string wording: "en"
    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    closePolicy: Popup.CloseOnEscape
    background: null

    PhotoViewerState {
        id: viewerState
        photos: root.photo ? [root.photo] : []
        wording: root.wording
    }
    contentItem: PhotoViewer {
        viewer: viewerState
        onClosed: root.close()
    }
}
