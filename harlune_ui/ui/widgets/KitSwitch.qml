import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The theme's switch: white thumb, green track when on, grey when off, no outline.
T.Switch {
    id: root
    property real drawScale: 1
    implicitWidth: 52 * root.drawScale
    implicitHeight: 32 * root.drawScale
    indicator: Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.checked ? Theme.theme.switchTrackOn : Theme.theme.switchTrackOff
        opacity: root.enabled ? 1 : 0.5
        Rectangle {
            readonly property real d: parent.height - 8 * root.drawScale
            width: d
            height: d
            radius: d / 2
            y: 4 * root.drawScale
            x: root.checked !== root.mirrored ? parent.width - d - 4 * root.drawScale : 4 * root.drawScale
            color: Theme.theme.switchThumb
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
