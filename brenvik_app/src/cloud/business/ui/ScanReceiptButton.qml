import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The offline receipt scan in the title row of an orders page; no space when the person may not add
// receipts. `added` tells the page to reload its orders.
Item {
    id: root
    property var model: null
    property string wording: "en"
    // Whether the person may add receipts (canUseReceipts of the workspace).
    property bool allowed: false
    readonly property alias buttonState: scan
    signal added()
    signal localAiPageWanted()

    objectName: "scan-receipt-holder"
    visible: root.allowed
    implicitWidth: visible ? button.implicitWidth : 0
    implicitHeight: visible ? button.implicitHeight : 0

    ScanReceiptButtonState {
        id: scan
        engine: root.model
        wording: root.wording
        onAdded: root.added()
        onLocalAiPageWanted: root.localAiPageWanted()
    }
    Component.onCompleted: if (root.allowed) scan.shown()
    onAllowedChanged: if (root.allowed) scan.shown()

    Btn {
        id: button
        objectName: "scan-receipt"
        kind: "normal"
        small: true
        iconName: scan.busy ? "" : (scan.icon === "scan" ? "receipt_long" : "download")
        Accessible.name: scan.tooltip
        ToolTip.visible: button.hovered
        ToolTip.text: scan.tooltip
        press: scan.busy ? null : () => scan.press()
        Spinner {
            anchors.centerIn: parent
            visible: scan.busy
            size: 16
        }
    }
}
