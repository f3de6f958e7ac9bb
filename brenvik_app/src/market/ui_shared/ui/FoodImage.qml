import QtQuick
import Harlune.Ui.Theme

// A food or post picture filling its box (cover fit); the gradient placeholder with its icon shows until the
// picture arrives and when it cannot be loaded.
Item {
    id: root
    property url url
    property string icon: "▣"
    property real radius: 0
    clip: true

    Rectangle {
        objectName: "food-image-placeholder"
        anchors.fill: parent
        radius: root.radius
        visible: picture.status !== Image.Ready
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Theme.colors.amberSoft }
            GradientStop { position: 1; color: Theme.colors.pageBg }
        }
        Text {
            anchors.centerIn: parent
            text: root.icon
            font.pixelSize: 28
            color: Theme.colors.amberInk
            opacity: 0.6
        }
    }
    Image {
        id: picture
        objectName: "food-image-picture"
        anchors.fill: parent
        source: root.url
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 220 } }
    }
}
