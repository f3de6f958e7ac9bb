import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// Holds pages and floats their one-line messages over them: 460 wide on the accent's base colour.
SnackMessenger {
    id: root
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "snack-bar"
        visible: root.showing
        z: 10
        width: Math.min(Theme.theme.snackWidth, root.width - 32)
        height: snackText.implicitHeight + 28
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        radius: 6
        color: Theme.theme.snackBackground
        Text {
            id: snackText
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: Theme.accent.accentText
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
        }
    }
}
