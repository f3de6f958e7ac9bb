import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// The details page over the whole window; Escape is the back control and closes it, sending nothing.
Popup {
    id: root
    property QtObject model: null
    property int appId: 0
    property bool justMade: false
    property bool rtl: false
    readonly property QtObject details: page.details
    objectName: "business-details-sheet"
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    onClosed: page.details.pageClosed()
    background: Item {}

    contentItem: BusinessDetailsPage {
        id: page
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        model: root.model
        appId: root.appId
        justMade: root.justMade
        Connections {
            target: page.details
            function onCloseRequested() { root.close() }
        }
    }
}
