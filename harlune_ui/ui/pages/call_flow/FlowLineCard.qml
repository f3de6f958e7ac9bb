import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// One phone line in the fixed column on the left, with the dot that says who answers it.
Rectangle {
    id: root
    property string title: ""
    property string label: ""
    property Item mapTarget: null
    signal linkStarted()
    signal linkMoved(real dx, real dy)
    signal linkEnded()
    width: 170
    height: 52
    radius: 10
    color: Theme.navy

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 16
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "call"
            color: Theme.amber
            size: 18
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26
            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: root.label
                textFormat: Text.PlainText
                color: "#B8C4D6"
                font.family: Theme.plex
                font.pointSize: 11 * Theme.pt
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    LinkDot {
        objectName: root.objectName + "-dot"
        x: root.width + 22 - width
        y: 4
        mapTarget: root.mapTarget
        onLinkStarted: root.linkStarted()
        onLinkMoved: (dx, dy) => root.linkMoved(dx, dy)
        onLinkEnded: root.linkEnded()
    }
}
