import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The frame both shared dialogs draw: a centred modal card above everything in the window, its title on top,
// and the refusing button before the confirming one. A press outside or Escape closes it like refusing does;
// what it answers is the `answer` of its last close (reported once, to `reply`).
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property Component titleView: null
    property string refuseLabel: ""
    property string confirmLabel: ""
    property string confirmKey: ""
    property string refuseKey: ""
    property bool danger: false
    property var answer: undefined
    // Called on the confirming button; sets `answer` and closes.
    property var confirm: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(root.answer)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleLoader.implicitHeight + 22
        Loader {
            id: titleLoader
            objectName: "dialog-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            sourceComponent: root.titleView ? root.titleView : titleText
        }
        Component {
            id: titleText
            Text {
                objectName: "dialog-title-text"
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(20)
                wrapMode: Text.Wrap
            }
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
                kind: root.danger ? "danger" : "primary"
                press: () => root.confirm()
            }
        }
    }
}
