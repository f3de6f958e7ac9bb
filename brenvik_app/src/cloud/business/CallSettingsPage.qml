import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// "Call settings": recording and the calls taken at the same time, from the engine's state; then the
// cancelled-order calls in a card of their own.
ColumnLayout {
    id: root
    property alias engine: settings.engine
    property alias wording: settings.wording
    readonly property BusinessCallSettingsState viewState: settings
    readonly property bool rtl: settings.wording === "fa" || settings.wording === "faDigits"
    objectName: "call-settings"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 12

    BusinessCallSettingsState {
        id: settings
    }
    Panel {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 6
            Rectangle {
                objectName: "call-settings-busy"
                Layout.fillWidth: true
                implicitHeight: 3
                visible: settings.busy
                color: Theme.accent.accentPrimary
                radius: 1.5
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    text: settings.words["Record calls"]
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
                KitSwitch {
                    objectName: "record-calls"
                    checked: settings.recordCalls
                    enabled: !settings.busy
                    // The switch shows the engine's value; a toggle only reports the wish.
                    onToggled: {
                        const wanted = checked
                        checked = Qt.binding(() => settings.recordCalls)
                        settings.setRecordCalls(wanted)
                    }
                }
            }
            Muted {
                Layout.fillWidth: true
                text: settings.words["Recordings are kept with your business’s calls. Callers hear “This call may be recorded.” at the start."]
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            Item { implicitHeight: 10 }
            Text {
                text: settings.words["Calls at the same time"]
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
            Dropdown {
                objectName: "concurrent-calls"
                Layout.fillWidth: true
                items: settings.choices
                value: settings.lines
                enabled: !settings.busy
                change: settings.busy ? null : v => settings.setLines(v)
            }
            Muted {
                Layout.fillWidth: true
                text: settings.words["Your assistant handles calls in parallel, within your plan’s call limit."]
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "call-settings-error"
                Layout.fillWidth: true
                visible: settings.error !== ""
                text: settings.error
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
        }
    }
    Panel {
        Layout.fillWidth: true
        CancelCallSwitch {
            engine: settings.engine
            wording: settings.wording
        }
    }
}
