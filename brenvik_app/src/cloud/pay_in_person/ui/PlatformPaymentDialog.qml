import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// "Paid already?": whether an order from an outside platform was paid there. A tap outside or Escape
// answers nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property string question: ""
    property string paid: ""
    property string unpaid: ""
    property var answer: undefined
    objectName: "platform-payment-dialog"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    padding: 24
    onClosed: if (root.reply) root.reply.give(root.answer)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "platform-payment-title"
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
        spacing: 16
        Text {
            objectName: "platform-payment-question"
            width: root.availableWidth
            text: root.question
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Btn {
                objectName: "platform-paid"
                label: root.paid
                kind: "normal"
                press: () => {
                    root.answer = "paid"
                    root.close()
                }
            }
            Btn {
                objectName: "platform-unpaid"
                label: root.unpaid
                kind: "primary"
                press: () => {
                    root.answer = "unpaid"
                    root.close()
                }
            }
        }
    }
}
