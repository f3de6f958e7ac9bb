import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The frame of the account dialogs: a centred modal card with its title on top and Cancel before the going
// button. A press outside or Escape closes it like Cancel does; the dialog's state keeps what it answers.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property string refuseLabel: ""
    property string refuseKey: ""
    property string confirmLabel: ""
    property string confirmKey: ""
    property bool confirmEnabled: true
    property real preferredWidth: 440
    // Called by the going button.
    property var confirm: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(root.preferredWidth + 48, (parent ? parent.width : root.preferredWidth) - 48)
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
                kind: "primary"
                enabled: root.confirmEnabled
                press: () => root.confirm()
            }
        }
    }
}
