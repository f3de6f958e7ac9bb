import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A dish's picture in a rounded square; a restaurant icon without one or when it cannot be loaded.
Rectangle {
    id: root
    property real size: 48
    property string source: ""
    width: root.size
    height: root.size
    radius: 8
    color: Qt.alpha(Theme.colors.lineColor, 0.4)
    clip: true
    Image {
        id: picture
        anchors.fill: parent
        visible: root.source !== "" && status === Image.Ready
        source: root.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    Icon {
        anchors.centerIn: parent
        visible: !picture.visible
        name: "restaurant"
        size: root.size * 0.45
        color: Theme.colors.inkMuted
    }
}
