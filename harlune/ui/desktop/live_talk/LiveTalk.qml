import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.LiveTalk

// Hands-free talk with the assistant: the round button, what the assistant is doing, the live voice's
// settings and the live transcript.
Item {
    id: root
    property QtObject model: null
    property string mode: "owner"
    property string name: "Duz"
    readonly property alias talk: talk
    objectName: "live-talk"
    implicitHeight: column.implicitHeight

    LiveTalkModel {
        id: talk
        model: root.model
        mode: root.mode
        name: root.name
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        LiveTalkButton {
            objectName: "live-talk-button"
            Layout.alignment: Qt.AlignHCenter
            talk: talk
        }

        Text {
            objectName: "live-status"
            Layout.fillWidth: true
            text: talk.statusLine
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            Muted {
                anchors.verticalCenter: parent.verticalCenter
                text: "Language"
            }
            Dropdown {
                objectName: "live-language"
                width: 220
                enabled: talk.settingsEnabled
                opacity: enabled ? 1 : 0.55
                items: talk.languageChoices
                value: talk.language
                change: code => talk.chooseLanguage(code)
            }
            Btn {
                objectName: "live-mute"
                anchors.verticalCenter: parent.verticalCenter
                visible: talk.live
                label: talk.muted ? "Unmute" : "Mute"
                kind: "ghost"
                small: true
                press: () => talk.mute()
            }
            Btn {
                objectName: "live-interrupt"
                anchors.verticalCenter: parent.verticalCenter
                visible: talk.agentSpeaking
                label: "Interrupt"
                kind: "amber"
                small: true
                press: () => talk.interrupt()
            }
        }

        Flow {
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            Layout.alignment: Qt.AlignHCenter
            spacing: 22
            opacity: talk.settingsEnabled ? 1 : 0.55
            LiveSetting {
                label: "Voice"
                Dropdown {
                    objectName: "live-voice"
                    width: 280
                    enabled: talk.settingsEnabled
                    items: talk.voiceChoices
                    value: talk.voice
                    change: id => talk.chooseVoice(id)
                }
            }
            LiveSetting {
                label: "While thinking"
                Dropdown {
                    objectName: "live-thinking"
                    width: 170
                    enabled: talk.settingsEnabled
                    items: talk.thinkingChoices
                    value: talk.thinking
                    change: value => talk.saveSetting("thinking", value)
                }
            }
            LiveSetting {
                label: "AI for other languages"
                Dropdown {
                    objectName: "live-other-model"
                    width: 220
                    enabled: talk.settingsEnabled
                    items: talk.otherModelChoices
                    value: talk.otherModel
                    change: value => talk.saveSetting("otherModel", value)
                }
            }
            LiveSetting {
                label: talk.talkOverLabel
                KitSwitch {
                    objectName: "live-barge-in"
                    drawScale: 0.8
                    enabled: talk.settingsEnabled
                    checked: talk.bargeIn
                    onToggled: talk.saveSetting("bargeIn", checked ? "1" : "0")
                    ToolTip.visible: hovered
                    ToolTip.text: talk.talkOverTip
                    Accessible.name: talk.talkOverLabel
                    Accessible.description: talk.talkOverTip
                }
            }
            LiveSetting {
                label: "Background"
                Dropdown {
                    objectName: "live-ambient"
                    width: 160
                    enabled: talk.settingsEnabled
                    items: talk.ambientChoices
                    value: talk.ambient
                    change: value => talk.saveSetting("ambient", value)
                }
            }
        }

        Muted {
            objectName: "live-engine-error"
            Layout.fillWidth: true
            visible: talk.engineError !== ""
            size: 12
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 3
            text: talk.engineError
        }

        LiveTranscriptList {
            Layout.fillWidth: true
            talk: talk
        }
    }
}
