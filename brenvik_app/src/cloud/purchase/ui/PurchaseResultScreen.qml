import QtQuick
import Harlune.Ui
import Brenvik.Views
import Brenvik.Purchase

// The purchase result laid over the window on coming back from a checkout; the page's button or back
// leaves it.
OverlayPage {
    id: root
    property QtObject session: null
    property string checkoutId: ""
    property string wording: "en"
    objectName: "purchase-result-screen"
    rtl: root.wording !== "en"
    pageTitle: result.model.words.appBar

    PurchaseResultPage {
        id: result
        objectName: "purchase-result"
        anchors.fill: parent
        session: root.session
        checkoutId: root.checkoutId
        wording: root.wording
        onCloseRequested: root.finish(true)
    }
}
