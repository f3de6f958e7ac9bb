import QtQuick
import Brenvik.Views
import Brenvik.Settings

// The connected apps page laid over the window, as the account page's "Connectors" row opens it; back
// leaves it.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"
    rtl: root.wording !== "en"

    ConnectedAppsPage {
        anchors.fill: parent
        session: root.session
        wording: root.wording
    }
}
