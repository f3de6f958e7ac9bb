import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// Takes what is left of an order's in-person bill before it is finished: cash or card elsewhere, a part
// at a time. A tap outside does not close it; "Not now" leaves the status as it was.
Popup {
    id: root
    property var home: null
    readonly property var dialog: root.home ? root.home.payDialog : ({})
    objectName: "finish-payment-dialog"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: root.dialog.open === true
    width: parent ? Math.min(parent.width - 32, 420) : 420
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(16, (parent.height - height) / 3) : 0
    padding: 20
    background: Rectangle {
        color: Theme.colors.surface
        radius: 14
        border.color: Theme.colors.lineColor
    }

    contentItem: ColumnLayout {
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: root.dialog.title || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Muted {
            visible: root.dialog.loading === true
            text: root.dialog.loadingText || ""
        }
        Text {
            objectName: "finish-payment-left"
            visible: root.dialog.loading !== true
            Layout.fillWidth: true
            text: root.dialog.left || ""
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
        }
        Field {
            visible: root.dialog.loading !== true
            Layout.fillWidth: true
            label: root.dialog.amountLabel || ""
            TextInputField {
                id: amount
                objectName: "finish-payment-amount"
                Layout.fillWidth: true
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignLeft
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: root.dialog.amountLabel || ""
                maximumLength: 12
                text: root.dialog.amount || ""
            }
        }
        Text {
            objectName: "finish-payment-error"
            visible: (root.dialog.error || "") !== ""
            Layout.fillWidth: true
            text: root.dialog.error || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
        }
        RowLayout {
            visible: root.dialog.loading !== true
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "finish-payment-cancel"
                kind: "ghost"
                label: root.dialog.cancel || ""
                enabled: root.dialog.busy !== true
                press: function() { root.home.closePayDialog() }
            }
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "finish-payment-card"
                label: root.dialog.card || ""
                enabled: root.dialog.busy !== true
                press: function() { root.home.payCard(amount.text) }
            }
            Btn {
                objectName: "finish-payment-cash"
                kind: "primary"
                label: root.dialog.cash || ""
                enabled: root.dialog.busy !== true
                press: function() { root.home.payCash(amount.text) }
            }
        }
    }
}
