import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Brenvik.Hub

// The order actions under an order: "Manage order" opens the order in the website's management screen.
// Takes no room when the person may not act on the order.
Flow {
    id: root
    property var session: null
    // The order: a JSON object with at least "id", "app_id" and "table".
    property var order: ({})
    property string wording: "en"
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
        objectName: actions.manageKey
        visible: actions.manageShown
        label: actions.manageLabel
        iconName: "edit_note"
        kind: "ghost"
        small: true
        press: function() { actions.manage(root) }
    }
}
