import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A label and a switch; without a change action the switch is disabled.
RowLayout {
    id: root
    property string label: ""
    property bool value: false
    property var change: null
    spacing: 8
    implicitHeight: Math.max(labelText.implicitHeight, toggle.implicitHeight) + 8

    Text {
        textFormat: Text.PlainText
        id: labelText
        Layout.fillWidth: true
        text: root.label
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        elide: Text.ElideRight
    }
    KitSwitch {
        id: toggle
        objectName: "switch"
        drawScale: 0.8
        checked: root.value
        enabled: typeof root.change === "function"
        // The row shows the caller's value; a toggle only reports the wish.
        onToggled: {
            const wanted = checked
            checked = Qt.binding(() => root.value)
            root.change(wanted)
        }
    }
}
