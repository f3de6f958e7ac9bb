import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Modes

// The cloud side's brand at the top of the side menu: the logo and wordmark and, where the application offers
// its modes, a compact button that opens the customer food-ordering website in the browser.
RowLayout {
    id: root
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property var modes: ModeController.controller
    readonly property string orderFood: root.wording.startsWith("fa") ? "سفارش غذا" : "Order food"
    spacing: 10

    BrenvikBrand {
        Layout.fillWidth: true
        size: 19
        onLight: false
        wording: root.wording
    }
    T.AbstractButton {
        objectName: "menu-order-food"
        visible: root.modes !== null
        implicitWidth: 32
        implicitHeight: 32
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.orderFood
        ToolTip.visible: hovered
        ToolTip.text: root.orderFood
        onClicked: root.modes.openCustomerSite()
        background: Rectangle {
            radius: 6
            color: parent.hovered ? Theme.accent.accentRaised : "transparent"
            border.width: parent.visualFocus ? 2 : 0
            border.color: Theme.amber
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: "restaurant"
                size: 18
                color: Theme.accent.accentText
            }
        }
    }
}
