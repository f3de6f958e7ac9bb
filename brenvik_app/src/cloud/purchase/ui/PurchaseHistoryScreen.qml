import QtQuick
import Harlune.Ui
import Brenvik.Views
import Brenvik.Purchase

// The purchase history laid over the window, as the billing page opens it; its own snack bar shows what
// was copied. Back leaves it.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"
    objectName: "purchase-history-screen"
    rtl: root.wording !== "en"
    pageTitle: history.model.words.title

    SnackMessenger {
        objectName: "purchase-history-snacks"
        anchors.fill: parent
        PurchaseHistoryPage {
            id: history
            objectName: "purchase-history"
            anchors.fill: parent
            session: root.session
            wording: root.wording
        }
    }
}
