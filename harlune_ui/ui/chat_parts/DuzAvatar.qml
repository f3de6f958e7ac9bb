import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// The assistant's round avatar: a diagonal gradient from the primary colour towards amber, and a sparkle.
Item {
    id: root
    property real size: 30
    implicitWidth: root.size
    implicitHeight: root.size

    Rectangle {
        // A vertical gradient in a circle turned by -45 degrees runs from the top-left to the bottom-right.
        anchors.fill: parent
        radius: width / 2
        rotation: -45
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.accent.accentPrimary }
            GradientStop { position: 1; color: Kit.mix(Theme.accent.accentPrimary, Theme.amber, 0.45) }
        }
    }
    Icon {
        anchors.centerIn: parent
        name: "sparkle"
        size: root.size / 2
        color: Theme.accent.accentOnPrimary
    }
}
