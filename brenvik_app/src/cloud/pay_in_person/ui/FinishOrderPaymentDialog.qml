import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// "Has this order been paid?": takes what is left of an order's in-person bill before it is finished. A tap
// outside never closes it; Escape closes it (as "Cancel") only while nothing is being sent.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property var state: null
    readonly property var words: root.state ? root.state.words : ({})
    objectName: "finish-payment-dialog"
    modal: true
    focus: true
    closePolicy: root.state && root.state.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    padding: 24
    title: root.words.title || ""
    onOpened: if (root.state) root.state.load()
    onClosed: {
        if (root.state)
            root.state.dismiss()
        if (root.reply)
            root.reply.give(root.state && root.state.answered ? root.state.answerValue : false)
    }

    Connections {
        target: root.state
        function onFinished() { root.close() }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "finish-payment-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 20
        text: root.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Column {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 12
        BusyIndicator {
            objectName: "finish-payment-busy"
            visible: root.state !== null && root.state.busy
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
        }
        Text {
            objectName: "finish-payment-error"
            visible: root.state !== null && root.state.error !== ""
            width: root.availableWidth
            text: root.state ? root.state.error : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            wrapMode: Text.Wrap
        }
        Btn {
            objectName: "finish-payment-retry"
            visible: root.state !== null && root.state.retryShown
            label: root.words.retry || ""
            kind: "normal"
            press: () => root.state.load()
        }
        Btn {
            objectName: "finish-payment-cash"
            visible: root.state !== null && root.state.hasBill
            width: root.availableWidth
            height: 64
            label: root.words.cash || ""
            kind: "primary"
            press: root.state && root.state.canCash ? () => root.state.payCash() : null
        }
        Btn {
            objectName: "finish-payment-card"
            visible: root.state !== null && root.state.hasBill
            width: root.availableWidth
            height: 64
            label: root.words.card || ""
            kind: "primary"
            press: root.state && root.state.canCard ? () => root.state.payCard() : null
        }
        Btn {
            objectName: "finish-payment-unpaid"
            width: root.availableWidth
            height: 64
            label: root.words.unpaid || ""
            kind: "normal"
            press: root.state && root.state.canNotPaid ? () => root.state.notPaid() : null
        }
        Text {
            objectName: "finish-payment-retry-first"
            visible: root.state !== null && root.state.pending
            width: root.availableWidth
            text: root.words.retryFirst || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            wrapMode: Text.Wrap
        }
        Btn {
            objectName: "finish-payment-cancel"
            anchors.right: parent.right
            label: root.words.cancel || ""
            kind: "ghost"
            press: root.state && root.state.canCancel ? () => root.state.cancel() : null
        }
    }
}
