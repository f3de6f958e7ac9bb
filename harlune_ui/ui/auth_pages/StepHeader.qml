import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The head of a set-up step: its title, 8 below the subtitle, then 22 of space.
ColumnLayout {
    id: root
    property string title: ""
    property string subtitle: ""
    spacing: 0

    Text {
        objectName: "wizard-title"
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(30)
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "wizard-subtitle"
        Layout.topMargin: 8
        Layout.bottomMargin: 22
        Layout.fillWidth: true
        text: root.subtitle
        textFormat: Text.PlainText
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 14.5 * Theme.pt
        wrapMode: Text.Wrap
    }
}
