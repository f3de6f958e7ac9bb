import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A switch row with a line under its label.
ColumnLayout {
    id: root
    property string title: ""
    property string subtitle: ""
    property bool value: false
    property var change: null
    spacing: 2

    SwitchRow {
        Layout.fillWidth: true
        label: root.title
        value: root.value
        change: root.change
    }
    Muted {
        Layout.fillWidth: true
        text: root.subtitle
        size: 12
        horizontalAlignment: Text.AlignLeft
    }
}
