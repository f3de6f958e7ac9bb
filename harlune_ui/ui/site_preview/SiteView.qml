import QtQuick
import Harlune.Ui.SitePreview

// An embedded web view of one address, or nothing where there is no web view (`available` false): the
// web engine is switched off, cannot run here, or its module is missing.
Item {
    id: root
    property string url: ""
    property bool interactive: true
    readonly property WebSiteState site: siteState
    readonly property bool available: loader.status === Loader.Ready
    readonly property Item web: loader.item

    objectName: "site-view"

    WebSiteState {
        id: siteState
        address: root.url
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: WebViewSupport.available
        Component.onCompleted: setSource("WebSite.qml", {
            "site": siteState,
            "interactive": Qt.binding(() => root.interactive)
        })
    }

    // Without interaction the page is only seen: every press, hover and wheel stops here.
    MouseArea {
        objectName: "site-view-shield"
        anchors.fill: parent
        enabled: !root.interactive
        visible: enabled
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        cursorShape: Qt.ArrowCursor
        onWheel: wheel => wheel.accepted = true
    }
}
