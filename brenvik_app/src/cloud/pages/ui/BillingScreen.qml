import QtQuick
import QtQuick.Controls.Basic
import Brenvik.Views
import Brenvik.Money

// The billing page as a screen of its own over the window (opened, for example, from "Add balance"):
// titled "Plan & billing", scrolling vertically, offering the AI credit top-up first unless told another.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"
    property string focusAsset: "tokens"
    readonly property var billing: page.model
    rtl: root.wording !== "en"
    pageTitle: billing.words.title || ""

    ScrollView {
        id: scroll
        objectName: "billing-scroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        BillingPage {
            id: page
            objectName: "billing-page"
            x: 20
            width: scroll.availableWidth - 40
            session: root.session
            wording: root.wording
            focusAsset: root.focusAsset
        }
    }
}
