import QtQuick
import Harlune.Ui.SitePreview

// A phone-sized miniature of the live website that cannot be used, scaled to cover its box from the top
// centre; `fallback` shows where there is no web view.
Item {
    id: root
    property string url: ""
    property Component fallback: null
    readonly property SiteView view: siteView

    objectName: "site-thumbnail"
    clip: true

    SitePreviewLayout {
        id: fit
        availableWidth: root.width
        availableHeight: root.height
    }

    SiteView {
        id: siteView
        url: root.url
        interactive: false
        x: fit.thumbnailX
        width: fit.phoneWidth
        height: fit.phoneHeight
        transformOrigin: Item.TopLeft
        scale: fit.thumbnailScale
        visible: available
    }

    Loader {
        objectName: "site-thumbnail-fallback"
        anchors.fill: parent
        active: !siteView.available && root.fallback !== null
        sourceComponent: root.fallback
    }
}
