import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// Holds pages and floats their one-line messages over them: 460 wide on the accent's base colour. A bar
// with an action shows it after the text with a close mark; such a bar stays until one is used.
SnackMessenger {
    id: root
    default property alias content: holder.data
    readonly property bool hasAction: root.actionLabel !== ""

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "snack-bar"
        visible: root.showing
        z: 10
        width: Math.min(Theme.theme.snackWidth, root.width - 32)
        height: Math.max(snackText.implicitHeight, root.hasAction ? 24 : 0) + 28
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        radius: 6
        color: Theme.theme.snackBackground
        Text {
            id: snackText
            x: 16
            width: parent.width - 32 - (root.hasAction ? actions.width + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: Theme.accent.accentText
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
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
                color: Theme.amber
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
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
                color: Theme.accent.accentText
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                TapHandler { onTapped: root.dismiss() }
            }
        }
    }
}
