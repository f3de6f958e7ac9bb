import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A kit line icon in one colour; an unknown name shows the link icon.
Item {
    id: root
    property string name: ""
    property color color: Theme.colors.ink
    property real size: 20
    implicitWidth: root.size
    implicitHeight: root.size

    Image {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        sourceSize: Qt.size(Math.ceil(root.size * 2), Math.ceil(root.size * 2))
        source: root.name === "" ? "" : "image://hlicon/" + root.name + "/" + root.color
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
