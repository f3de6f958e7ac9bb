import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The question before a call when no phone line can place it: "Connect a line" gives true; the other button,
// Escape and a tap outside give false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string text: ""
    property string keepLabel: ""
    property string connectLabel: ""
    property bool given: false
    objectName: "connect-line-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(488, (parent ? parent.width : 536) - 48)
    padding: 24

    onClosed: if (root.reply) root.reply.give(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "connect-line-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "connect-line-text"
        horizontalAlignment: Text.AlignLeft
        text: root.text
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        wrapMode: Text.Wrap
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
                objectName: "keep-in-queue"
                label: root.keepLabel
                press: () => root.close()
            }
            Btn {
                objectName: "connect-line"
                label: root.connectLabel
                kind: "primary"
                focus: true
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
