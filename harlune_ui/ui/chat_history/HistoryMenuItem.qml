import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatHistory

// A menu line 48 high: an icon, 10 of space, the text.
MenuItem {
    id: root
    property string label: ""
    property string iconName: ""
    implicitHeight: 48
    Accessible.name: root.label
    contentItem: RowLayout {
        spacing: 10
        Icon {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            name: root.iconName
            size: 18
            color: Theme.colors.ink
        }
        Text {
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
        }
    }
    background: Rectangle {
        color: root.highlighted ? Theme.alpha(Theme.colors.ink, 0.06) : Theme.colors.surface
    }
}
