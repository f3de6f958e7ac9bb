import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Calls

// The calls on the line now, their words and controls; with showWhenIdle also the voice test call and the
// conversations that ended during this run. Without it, it takes no room while no call is live.
Item {
    id: root
    property var model: null
    property bool showWhenIdle: false
    readonly property alias panel: panel
    // The host's record is read once, when the panel is placed.
    property var hostExtras: null
    Component.onCompleted: root.hostExtras = UiExtras.extras
    objectName: "live-calls-panel"
    visible: panel.shown
    implicitWidth: panel.shown ? box.implicitWidth : 0
    implicitHeight: panel.shown ? box.implicitHeight : 0

    LiveCallsPanelModel {
        id: panel
        objectName: "live-calls-panel-model"
        model: root.model
        full: root.showWhenIdle
        view: root
        extras: root.hostExtras
    }

    Panel {
        id: box
        width: root.width
        visible: panel.shown
        ColumnLayout {
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Icon {
                    name: "call"
                    size: 20
                    color: panel.anyCall ? Theme.colors.greenInk : Theme.colors.inkMuted
                }
                Text {
                    objectName: "live-calls-heading"
                    Layout.fillWidth: !panel.anyCall
                    text: panel.heading
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Btn {
                    objectName: "voice-test-call"
                    visible: panel.voiceTestLabel !== ""
                    small: true
                    iconName: "record_voice_over"
                    label: panel.voiceTestLabel
                    press: () => panel.voiceTest()
                }
                Item {
                    Layout.fillWidth: panel.anyCall
                }
                Repeater {
                    model: panel.pills
                    Pill {
                        required property var modelData
                        required property int index
                        objectName: "live-pill-" + index
                        label: modelData.label
                        tone: modelData.tone
                    }
                }
            }
            Repeater {
                model: panel.calls
                LiveCall {
                    required property var item
                    Layout.fillWidth: true
                    call: item
                    appModel: root.model
                    owner: panel
                }
            }
            Text {
                objectName: "recent-conversations"
                visible: panel.recent.count > 0
                text: "Recent conversations"
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            Repeater {
                model: panel.recent
                RecentCall {
                    required property var item
                    required property int index
                    Layout.fillWidth: true
                    call: item
                    copy: () => panel.copyRecent(index)
                }
            }
        }
    }
}
