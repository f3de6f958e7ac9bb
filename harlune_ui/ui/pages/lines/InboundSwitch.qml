import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Lines

// Whether the engine answers this Twilio or landline number at all.
ColumnLayout {
    id: root
    property var model: null
    property var line: ({})
    readonly property string appName: UiExtras.appName()
    spacing: 4

    InboundSwitchState {
        id: control
        model: root.model
        line: root.line
        appName: root.appName
    }
    RowLayout {
        spacing: 8
        KitSwitch {
            id: toggle
            objectName: "inbound-" + (root.line.id === undefined ? "" : root.line.id)
            drawScale: 0.8
            enabled: !control.busy
            checked: control.checked
            Accessible.name: control.label
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => control.checked)
                control.toggle(wanted)
            }
        }
        Text {
            text: control.label
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
    Muted {
        objectName: "inbound-reply"
        visible: control.hasReply
        Layout.fillWidth: true
        size: 12
        textFormat: Text.PlainText
        text: control.reply
    }
    Muted {
        objectName: "inbound-note"
        visible: control.note !== ""
        Layout.fillWidth: true
        size: 12
        textFormat: Text.PlainText
        text: control.note
    }
}
