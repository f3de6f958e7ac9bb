import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A feature tile of the welcome step: an icon, a title and a line of text.
Panel {
    id: root
    property string icon: ""
    property string title: ""
    property string text: ""
    hInset: 20
    vInset: 18

    ColumnLayout {
        spacing: 0
        Icon {
            name: root.icon
            size: 20
            color: Theme.colors.amberInk
        }
        Text {
            Layout.topMargin: 8
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Muted {
            Layout.topMargin: 2
            Layout.fillWidth: true
            size: 12.5
            textFormat: Text.PlainText
            text: root.text
        }
    }
}
