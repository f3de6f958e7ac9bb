import QtQuick
import Harlune.Ui
import Brenvik.Theme

// Holds the cloud side's pages and floats their messages over them in the business app's message colours.
SnackMessenger {
    id: root
    default property alias content: holder.data
    readonly property var look: CloudStyle.theme.snackBar

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "cloud-snack-bar"
        visible: root.showing
        z: 10
        width: Math.min(root.look.width, root.width - 32)
        height: message.implicitHeight + 28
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
            width: parent.width - 32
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
    }
}
