import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The confirmation before an app is deleted: only "Delete for good" gives true.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string body: ""
    property string cancelLabel: ""
    property string deleteLabel: ""
    property bool given: false
    objectName: "delete-app-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    // The text is 440 wide, less on a narrow window.
    width: Math.min(488, (parent ? parent.width : 536) - 48)
    padding: 24
    topPadding: 12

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
        objectName: "delete-app-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "delete-app-body"
        text: root.body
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
                objectName: "delete-app-cancel"
                label: root.cancelLabel
                press: () => root.close()
            }
            Btn {
                objectName: "delete-app-yes"
                label: root.deleteLabel
                kind: "danger"
                iconName: "delete_forever"
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
