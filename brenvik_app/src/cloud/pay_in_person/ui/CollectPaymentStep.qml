import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The take-payment section of a driver's hand-over: what is left to collect and the ways to take it. It
// opens the bill when first shown and lets go of late answers once it leaves the screen.
Item {
    id: root
    property var step: null
    property string wording: root.step ? root.step.wording : "en"
    readonly property var words: root.step ? root.step.words : ({})
    objectName: "collect-step"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: if (root.step) root.step.show(root)
    Component.onDestruction: if (root.step) root.step.hide()

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        BusyIndicator {
            objectName: "collect-loading"
            visible: root.step !== null && !root.step.hasBill && root.step.error === ""
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            objectName: "collect-left"
            visible: root.step !== null && root.step.hasBill
            Layout.fillWidth: true
            text: root.step ? root.step.leftText : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.ink
            font: Theme.titleFont(30)
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "collect-paid"
            visible: root.step !== null && root.step.paidText !== ""
            Layout.fillWidth: true
            text: root.step ? root.step.paidText : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "collect-error"
            visible: root.step !== null && root.step.error !== ""
            Layout.fillWidth: true
            text: root.step ? root.step.error : ""
            textFormat: Text.PlainText
            horizontalAlignment: root.step && root.step.hasBill ? Text.AlignHCenter : Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            wrapMode: Text.Wrap
        }
        Btn {
            objectName: "collect-retry"
            visible: root.step !== null && !root.step.hasBill && root.step.error !== ""
            label: root.words.retry || ""
            kind: "normal"
            press: root.step && !root.step.busy ? () => root.step.retry() : null
        }
        Btn {
            objectName: "collect-cash"
            visible: root.step !== null && root.step.hasBill
            Layout.fillWidth: true
            big: true
            iconName: "receipt_long"
            label: root.words.cash || ""
            kind: "green"
            press: root.step && !root.step.busy ? () => root.step.cash() : null
        }
        Btn {
            objectName: "collect-card"
            visible: root.step !== null && root.step.hasBill
            Layout.fillWidth: true
            big: true
            iconName: "smartphone"
            label: root.words.card || ""
            kind: "primary"
            press: root.step && !root.step.busy ? () => root.step.fullPage() : null
        }
        Btn {
            objectName: "collect-other"
            visible: root.step !== null && root.step.hasBill
            Layout.alignment: Qt.AlignHCenter
            iconName: root.step && root.step.more ? "expand_less" : "expand"
            label: root.words.other || ""
            kind: "ghost"
            press: () => root.step.toggleMore()
        }
        RowLayout {
            visible: root.step !== null && root.step.hasBill && root.step.more
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "collect-different"
                Layout.fillWidth: true
                iconName: "edit"
                label: root.words.different || ""
                press: root.step && !root.step.busy ? () => root.step.fullPage() : null
            }
            Btn {
                objectName: "pay-elsewhere"
                Layout.fillWidth: true
                iconName: "storefront"
                label: root.words.elsewhere || ""
                press: root.step && !root.step.busy ? () => root.step.elsewhere() : null
            }
            Btn {
                objectName: "bill-short"
                Layout.fillWidth: true
                label: root.words["short"] || ""
                press: root.step && !root.step.busy ? () => root.step.closeShort() : null
            }
        }
    }
}
