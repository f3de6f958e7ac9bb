import QtQuick
import Brenvik.Views
import Brenvik.Business
import Brenvik.Cloud

// "New-order alerts" laid over the window, as the requests page's alerts tile opens it; the page carries
// its own title, with the market notification panel at its top.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"

    OrderAlertsPage {
        anchors.fill: parent
        session: root.session
        wording: root.wording
        notifyPanel: Component {
            MarketNotifyPanel {
                session: root.session
                wording: root.wording
            }
        }
    }
}
