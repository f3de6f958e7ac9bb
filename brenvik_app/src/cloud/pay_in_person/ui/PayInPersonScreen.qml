import QtQuick
import Brenvik.PayInPerson

// The pay-in-person page as the hub opens it for a sale at the till, or for an order: given the hub's page
// properties and the sale's pence, description and app (or the order's id), its state opens the bill once
// the session is there too.
Item {
    id: root
    // What the hub host gives each page.
    property var scope
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property string tenant: ""
    // The sale at the till: its pence, description and app number (null for none).
    property var pence: null
    property string description: ""
    property var app: null
    // The order whose bill is taken, in place of a sale; its questions are asked over this view.
    property var order: null
    readonly property PayInPersonScreenState state: PayInPersonScreenState {
        id: screen
        session: root.session
        wording: root.wording
        tenant: root.tenant
        pence: root.pence
        description: root.description
        app: root.app
        order: root.order
        dialogHost: root
    }
    objectName: "in-person-screen"


    PayInPersonPage {
        anchors.fill: parent
        page: screen.page
    }
}
