import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// "Take payment" on an order that is still unpaid, for people who may take payments; it opens the
// in-person payment page on the order's bill. Nothing otherwise.
Btn {
    id: root
    property QtObject session: null
    // The row's "app_id" (a number or nothing), the order's id, its "payment_state" and its title.
    property var appId: null
    property int orderId: 0
    property var payment: null
    property string title: ""
    property string wording: "en"
    readonly property TakeOrderPaymentState state: TakeOrderPaymentState {
        session: root.session
        appId: root.appId
        orderId: root.orderId
        payment: root.payment
        title: root.title
        wording: root.wording
    }
    objectName: "take-order-payment-" + root.orderId
    visible: root.state.shown
    kind: "ghost"
    small: true
    iconName: "smartphone"
    label: root.state.label
    press: () => root.state.open(root)
}
