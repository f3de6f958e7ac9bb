import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Brenvik.Business
import Brenvik.Hub
import Brenvik.OrderContact

// The order actions under an order: "Order messages" opens the thread with the customer on `pages`, "Call
// the customer" has the engine call about a problem, and "Manage order" opens the order in the website's
// management screen. Takes no room when the person may not act on the order.
Flow {
    id: root
    property var session: null
    // The order: a JSON object with at least "id", "app_id" and "table".
    property var order: ({})
    property string wording: "en"
    // The engine model that makes the problem call; none shows no call button.
    property var engine: null
    // The hub's page host (openHubPage), or null: no "Order messages".
    property var pages: null
    spacing: 8
    visible: actions.shown
    height: visible ? implicitHeight : 0

    ManageOrderButtonState {
        id: actions
        session: root.session
        order: root.order
        wording: root.wording
    }

    Btn {
        objectName: actions.messagesKey
        visible: actions.messagesShown && root.pages !== null
        label: actions.messagesLabel
        iconName: "chat_bubble_outline"
        kind: "ghost"
        small: true
        // The thread loads from its file when first asked for.
        press: () => root.pages.openHubPage(actions.messagesLabel,
                                            Qt.createComponent("qrc:/Brenvik/OrderContact/OrderContactPage.qml"),
                                            {session: root.session, tenant: actions.tenant, app: actions.appId,
                                             order: actions.orderId, wording: root.wording, callsCustomer: true},
                                            800, null, true)
    }

    OrderProblemCallButton {
        id: problemCall
        visible: actions.problemCallShown && root.engine !== null && problemCall.viewState.shown
        engine: root.engine
        appId: actions.appId
        order: root.order
        wording: root.wording
    }

    Btn {
        objectName: actions.manageKey
        visible: actions.manageShown
        label: actions.manageLabel
        iconName: "edit_note"
        kind: "ghost"
        small: true
        press: function() { actions.manage(root) }
    }
}
