import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One choice of the alerts form: its title, an optional muted line and a drop-down (the given key) over
// [{value, label}]. A pick is reported through `change`; without `active` the drop-down shows the value only.
ColumnLayout {
    id: root
    property string key: ""
    property string title: ""
    property string line: ""
    property var items: []
    property var value
    property bool active: true
    property var change: null
    spacing: 4

    Text {
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.bold: true
        font.pointSize: 13.5 * Theme.pt
        wrapMode: Text.Wrap
    }
    Muted {
        visible: root.line !== ""
        Layout.fillWidth: true
        text: root.line
        size: 12
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Dropdown {
        objectName: root.key
        Layout.preferredWidth: 220
        items: root.items
        value: root.value
        enabled: root.active
        change: root.change
    }
}
