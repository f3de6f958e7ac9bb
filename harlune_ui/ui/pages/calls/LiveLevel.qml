import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui.Calls

// Five bars on one base line; a lit bar is green, or muted while the microphone is off.
Item {
    id: root
    property var lit: []
    property bool muted: false
    objectName: "audio-level"
    implicitWidth: bars.implicitWidth
    implicitHeight: 16
    Accessible.role: Accessible.Indicator
    Accessible.name: "Audio level"

    Row {
        id: bars
        anchors.verticalCenter: parent.verticalCenter
        height: 16
        spacing: 2
        Repeater {
            model: 5
            Rectangle {
                required property int index
                objectName: "level-bar-" + index
                readonly property bool on: root.lit[index] === true
                width: 4
                height: CallControlsModel.barHeight(index)
                y: bars.height - height
                radius: 1
                color: on ? (root.muted ? Theme.colors.inkMuted : Theme.colors.greenInk) : Theme.colors.lineColor
                Behavior on color {
                    ColorAnimation { duration: 120 }
                }
            }
        }
    }
}
