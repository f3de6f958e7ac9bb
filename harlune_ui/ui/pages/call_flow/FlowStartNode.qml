import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// Where calls start when there is no line yet.
Rectangle {
    objectName: "flow-start"
    width: 150
    height: 44
    radius: 10
    color: Theme.navy
    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "call"
            color: Theme.amber
            size: 18
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26
            text: "A call comes in"
            color: "white"
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }
}
