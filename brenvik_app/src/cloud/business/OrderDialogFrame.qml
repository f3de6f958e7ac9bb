import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The frame of the order dialogs: a centred modal card above everything in the window, its title on top and
// the refusing button before the confirming one, which is enabled only while `confirmEnabled` holds. A press
// outside or Escape closes it like refusing does; the dialog's own state keeps what it answers.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property string refuseLabel: ""
    property string refuseKey: ""
    property string confirmLabel: ""
    property string confirmKey: ""
    property string confirmKind: "primary"
    property bool confirmEnabled: true
    property real preferredWidth: 440
    // Called on the confirming button.
    property var confirm: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(root.preferredWidth, (parent ? parent.width : root.preferredWidth) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 48)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(true)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 22
        Text {
            id: titleText
            objectName: "order-dialog-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: root.refuseKey
                label: root.refuseLabel
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: root.confirmKey
                label: root.confirmLabel
                kind: root.confirmKind
                press: root.confirmEnabled ? () => root.confirm() : null
            }
        }
    }
}
