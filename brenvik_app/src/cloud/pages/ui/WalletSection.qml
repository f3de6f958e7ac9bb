import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A titled block of the wallet: the title, 8 points, then its children; 24 points below what precedes it
// unless it is the first.
ColumnLayout {
    id: root
    property string title: ""
    property bool first: false
    default property alias content: body.data
    Layout.fillWidth: true
    Layout.topMargin: root.first ? 0 : 24
    spacing: 8

    Text {
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(17)
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: 0
    }
}
