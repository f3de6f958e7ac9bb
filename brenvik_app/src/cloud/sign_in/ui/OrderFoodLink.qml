import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Modes

// "Order food instead": hands a person who came to order food over to the customer side. Without a mode
// controller above it, it is not there at all.
Btn {
    id: root
    property bool back: false
    property string wording: "en"
    readonly property var modes: ModeController.controller
    objectName: "order-food"
    visible: root.modes !== null
    width: visible ? implicitWidth : 0
    height: visible ? implicitHeight : 0
    kind: "ghost"
    small: true
    iconName: root.back ? (root.mirrored ? "arrow_forward" : "arrow_back") : "restaurant"
    // Either Persian wording ("fa", "faDigits"); the text has no digits to convert.
    label: root.wording.startsWith("fa") ? "به جای آن غذا سفارش دهید" : "Order food instead"
    press: root.modes ? function() { root.modes.openCustomerSite() } : null
}
