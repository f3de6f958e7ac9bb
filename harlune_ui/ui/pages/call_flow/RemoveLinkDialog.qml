import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// "Remove this link?": only "Remove" gives true; "Keep", Escape and a tap outside give false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string text: ""
    property string keepLabel: ""
    property string removeLabel: ""
    property bool given: false
    objectName: "flow-remove-dialog"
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
        horizontalAlignment: Text.AlignLeft
        leftPadding: 24
        rightPadding: 24
        topPadding: 20
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.bricolage
        font.pointSize: 17 * Theme.pt
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    contentItem: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "flow-remove-text"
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
                objectName: "flow-remove-keep"
                label: root.keepLabel
                press: () => root.close()
            }
            Btn {
                objectName: "flow-remove-yes"
                label: root.removeLabel
                kind: "danger"
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
