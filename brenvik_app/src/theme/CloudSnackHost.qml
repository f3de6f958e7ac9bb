import QtQuick
import Harlune.Ui
import Brenvik.Theme

// Holds the cloud side's pages and floats their messages over them in the business app's message colours.
// A bar with an action shows it after the text with a close mark; such a bar stays until one is used.
SnackMessenger {
    id: root
    default property alias content: holder.data
    readonly property var look: CloudStyle.theme.snackBar
    readonly property bool hasAction: root.actionLabel !== ""

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "cloud-snack-bar"
        visible: root.showing
        z: 10
        width: Math.min(root.look.width, root.width - 32)
        height: Math.max(message.implicitHeight, root.hasAction ? 24 : 0) + 28
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        radius: 6
        color: root.look.background
        Text {
            id: message
            objectName: "cloud-snack-text"
            textFormat: Text.PlainText
            x: 16
            width: parent.width - 32 - (root.hasAction ? actions.width + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.look.content.color
            font: root.look.content.font
            lineHeightMode: Text.ProportionalHeight
            lineHeight: root.look.content.lineHeight
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
        }
        Row {
            id: actions
            visible: root.hasAction
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Text {
                objectName: "snack-action"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.actionLabel
                color: root.look.action
                font.family: root.look.content.font.family
                font.pointSize: root.look.content.font.pointSize
                font.weight: Font.Bold
                Accessible.role: Accessible.Button
                Accessible.name: text
                TapHandler { onTapped: root.act() }
            }
            Icon {
                objectName: "snack-dismiss"
                anchors.verticalCenter: parent.verticalCenter
                name: "close"
                size: 20
                color: root.look.closeIcon
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                TapHandler { onTapped: root.dismiss() }
            }
        }
    }
}
