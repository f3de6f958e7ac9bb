import QtQuick
import Brenvik.Views
import Brenvik.PayInPerson

// "Take payment" of an order laid over the window: the pay-in-person page on the order's bill.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"
    property string tenant: ""
    property var app: null
    property var order: null
    property string title: ""
    pageTitle: root.title

    PayInPersonScreen {
        anchors.fill: parent
        session: root.session
        wording: root.wording
        tenant: root.tenant
        app: root.app
        order: root.order
    }
}
