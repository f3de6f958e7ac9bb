import QtQuick
import Harlune.Ui.Theme

// An assistant's logo on a white tile; screen readers read the assistant's name.
Rectangle {
    id: root
    property string source: ""
    property string name: ""
    implicitWidth: 40
    implicitHeight: 40
    radius: 8
    color: "white"
    border.width: 1
    border.color: Theme.colors.lineColor
    Accessible.role: Accessible.Graphic
    Accessible.name: root.name

    Image {
        objectName: "platform-mark-image"
        anchors.fill: parent
        anchors.margins: 7
        source: root.source
        sourceSize: Qt.size(52, 52)
        fillMode: Image.PreserveAspectFit
        smooth: true
        // A logo that cannot be loaded leaves the tile empty.
        visible: status === Image.Ready
    }
}
