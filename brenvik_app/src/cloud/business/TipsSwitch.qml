import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A switch of the charge settings with its label and an optional line; the key names the switch itself.
ColumnLayout {
    id: root
    property string key: ""
    property string label: ""
    property string line: ""
    property string lineKey: ""
    property bool value: false
    property bool allowed: true
    property var change: null
    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        KitSwitch {
            id: toggle
            objectName: root.key
            drawScale: 0.8
            checked: root.value
            enabled: root.allowed
            onToggled: {
                const wanted = checked
                // The state decides; the switch shows what it kept.
                checked = Qt.binding(() => root.value)
                if (root.change)
                    root.change(wanted)
            }
        }
    }
    Muted {
        objectName: root.lineKey
        Layout.fillWidth: true
        visible: root.line !== ""
        text: root.line
        horizontalAlignment: Text.AlignLeft
    }
}
