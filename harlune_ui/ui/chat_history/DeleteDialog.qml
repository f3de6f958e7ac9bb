import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatHistory

// Asks before deleting a chat. Only Delete answers yes; Keep, Escape and a tap outside answer no.
Dialog {
    id: root
    property var labels
    property bool rtl: false
    property string body: ""
    property bool confirmed: false
    signal answered(bool yes)
    objectName: "delete-conversation-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    padding: 24
    topPadding: 16
    onAboutToShow: root.confirmed = false
    onClosed: root.answered(root.confirmed)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "delete-conversation-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: root.labels ? root.labels.deleteThisChat : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        elide: Text.ElideRight
    }
    contentItem: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "delete-conversation-body"
        text: root.body
        textFormat: Text.PlainText
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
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
                objectName: "delete-conversation-keep"
                label: root.labels ? root.labels.keep : ""
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: "delete-conversation-yes"
                label: root.labels ? root.labels["delete"] : ""
                kind: "primary"
                press: () => {
                    root.confirmed = true
                    root.close()
                }
            }
        }
    }
}
