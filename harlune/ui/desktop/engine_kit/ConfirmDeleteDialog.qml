import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Asks before a downloaded model is deleted: only "Delete" gives true; "Cancel", Escape and a tap outside
// give false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string text: ""
    property bool given: false
    objectName: "confirm-delete"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 508) - 48)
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
        objectName: "confirm-delete-title"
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
        objectName: "confirm-delete-text"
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
                objectName: "confirm-delete-cancel"
                label: "Cancel"
                press: () => root.close()
            }
            Btn {
                objectName: "confirm-delete-yes"
                label: "Delete"
                kind: "danger"
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
