import QtQuick
import Brenvik.Views
import Brenvik.Business

// The worker's own tip records laid over the window, as the account page's row opens them; back leaves it.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"
    rtl: root.wording !== "en"

    TipsRecordsPage {
        anchors.fill: parent
        session: root.session
        wording: root.wording
    }
}
