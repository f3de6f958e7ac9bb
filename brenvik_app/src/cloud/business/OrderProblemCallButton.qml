import QtQuick
import Harlune.Ui
import Brenvik.Business

// "Call the customer" on an order row: nothing for an order the engine cannot call about. The button inside
// carries the order's key, whatever name the row gives this item.
Item {
    id: root
    property alias engine: callState.engine
    property alias appId: callState.appId
    property alias order: callState.order
    property alias wording: callState.wording
    readonly property OrderProblemCallState viewState: callState
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    visible: callState.shown

    OrderProblemCallState {
        id: callState
    }
    Btn {
        id: button
        objectName: callState.key
        label: callState.label
        iconName: "support_agent"
        kind: "ghost"
        small: true
        press: callState.calling ? null : () => callState.press(button)
    }
}
