import QtQuick
import Brenvik.Cloud

// The top of the engine's home page: the business's own banners, in their order. Of them this build has
// the banners the host hands in, then the phone line's status, here without the credit line (the home
// page shows the minutes itself), and the banner of the market's waiting requests.
Column {
    id: root
    property var session: null
    property string wording: ""
    // The page's engine model, which the slot hands in; not needed here.
    property QtObject model: null
    // Views with the properties `session` and `wording`, shown first in this order; each takes its own
    // height (0 while it has nothing to say).
    property list<Component> banners
    // The same, shown last, after the phone line's status.
    property list<Component> lastBanners
    objectName: "home-top"
    spacing: 12

    // One shared delegate for both lists.
    Component {
        id: bannerView
        Loader {
            id: banner
            required property Component modelData
            width: root.width
            // A banner with nothing to say has no height, and takes no spacing then. (Not the item's own
            // visible: an item inside a hidden loader reads as hidden too.)
            visible: banner.item !== null && banner.item.implicitHeight > 0
            sourceComponent: modelData
            onLoaded: {
                banner.item.session = Qt.binding(() => root.session)
                banner.item.wording = Qt.binding(() => root.wording)
            }
        }
    }

    Repeater {
        model: root.banners
        delegate: bannerView
    }

    CallCreditStatus {
        width: root.width
        session: root.session
        showCredit: false
        wording: root.wording
    }
    // The market's requests while some wait, as a banner that opens them.
    MarketRequestsCard {
        width: root.width
        session: root.session
        wording: root.wording
    }
    Repeater {
        model: root.lastBanners
        delegate: bannerView
    }
}
