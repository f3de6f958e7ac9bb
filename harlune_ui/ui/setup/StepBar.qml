import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// "Step 2 of 6" over one bar per step: amber up to the current one.
ColumnLayout {
    id: root
    property int index: 0
    property int count: 1
    spacing: 6
    Text {
        objectName: "setup-step"
        text: "Step " + (root.index + 1) + " of " + root.count
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    Row {
        id: bars
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.count
            Rectangle {
                required property int index
                objectName: "setup-bar-" + index
                width: (bars.width - bars.spacing * (root.count - 1)) / Math.max(1, root.count)
                height: 4
                radius: 2
                color: index <= root.index ? "#F2A93B" : Theme.colors.lineColor
            }
        }
    }
}
