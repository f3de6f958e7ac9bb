import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The wizard's four steps: done ones green with a check, the current one amber with its number, later ones
// in the line colour, joined by lines.
RowLayout {
    id: root
    property int current: 0
    property var names: []
    objectName: "wizard-steps"
    spacing: 0
    Repeater {
        model: root.names
        RowLayout {
            required property int index
            required property string modelData
            Layout.fillWidth: index < root.names.length - 1
            spacing: 8
            Rectangle {
                objectName: "step-" + index
                width: 22
                height: 22
                radius: 11
                color: index < root.current ? "#2BB673" : index === root.current ? "#F2A93B" : Theme.colors.lineColor
                Icon {
                    anchors.centerIn: parent
                    visible: index < root.current
                    name: "check"
                    size: 14
                    color: "white"
                }
                Text {
                    anchors.centerIn: parent
                    visible: index >= root.current
                    text: index + 1
                    color: index === root.current ? "white" : Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 11 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
            Text {
                text: modelData
                color: index > root.current ? Theme.colors.inkMuted : Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: index === root.current ? Font.DemiBold : Font.Normal
            }
            Rectangle {
                visible: index < root.names.length - 1
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                height: 1
                color: Theme.colors.lineColor
            }
        }
    }
}
