import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Settings

// The call voice: the language, quality and catalogue voice the assistant speaks on calls, a sample of any
// voice, the saved voice spoken, the save, and the cloud's warnings and estimate. `summaryOnly` shows only
// the warnings, the estimate and a failed load, and nothing at all when there is none of these.
Panel {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property bool summaryOnly: false
    // Held as a property: the panel's own children are its content.
    readonly property CallVoiceSettingsState model: CallVoiceSettingsState {
        id: block
        session: root.session
        wording: root.wording
        summaryOnly: root.summaryOnly
    }
    objectName: root.summaryOnly ? "call-voice-summary" : "call-voice"
    visible: block.shown
    hInset: 20
    vInset: 18

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 12

        Text {
            objectName: "call-voice-title"
            Layout.fillWidth: true
            text: block.words.title
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 16 * Theme.pt
            font.bold: true
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "call-voice-saved"
            visible: block.saved
            Layout.fillWidth: true
            text: block.words.saved
            textFormat: Text.PlainText
            color: Theme.colors.greenInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            visible: block.error !== ""
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "call-voice-error"
                Layout.fillWidth: true
                text: block.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "call-voice-retry"
                kind: "ghost"
                label: block.words.tryAgain
                enabled: !block.busy
                press: () => block.load()
            }
        }
        Skeleton {
            objectName: "call-voice-loading"
            visible: !block.loaded && block.error === ""
            Layout.fillWidth: true
            Layout.preferredHeight: 288
            layout: Skeleton.Settings
            Accessible.name: block.words.loading
        }
        Repeater {
            model: block.loaded ? block.warnings : []
            delegate: Text {
                required property string modelData
                required property int index
                objectName: "call-voice-warning-" + index
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.amberInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
        }
        Muted {
            objectName: "call-voice-estimate"
            visible: block.loaded && block.estimate !== ""
            Layout.fillWidth: true
            size: 12.5
            text: block.estimate
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        ColumnLayout {
            objectName: "call-voice-editor"
            visible: block.loaded && !block.summaryOnly
            Layout.fillWidth: true
            spacing: 12

            RowLayout {
                visible: block.voiceLabels.length === 0
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "call-voice-none"
                    Layout.fillWidth: true
                    text: block.words.noVoices
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "call-voice-none-retry"
                    kind: "ghost"
                    label: block.words.tryAgain
                    enabled: !block.busy
                    press: () => block.load()
                }
            }
            Field {
                Layout.fillWidth: true
                label: block.words.language
                VoiceChoice {
                    objectName: "call-voice-language"
                    Layout.fillWidth: true
                    model: block.languageLabels
                    chosen: block.languageIndex
                    enabled: !block.busy
                    choose: index => block.chooseLanguage(index)
                }
            }
            Field {
                Layout.fillWidth: true
                label: block.words.quality
                VoiceChoice {
                    objectName: "call-voice-tier"
                    Layout.fillWidth: true
                    model: block.tierLabels
                    chosen: block.tierIndex
                    enabled: !block.busy
                    choose: index => block.chooseTier(index)
                }
            }
            Field {
                Layout.fillWidth: true
                label: block.words.voice
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    VoiceChoice {
                        objectName: "call-voice-voice"
                        Layout.fillWidth: true
                        model: block.voiceLabels
                        chosen: block.voiceIndex
                        enabled: !block.busy && block.voiceLabels.length > 0
                        choose: index => block.chooseVoice(index)
                    }
                    Btn {
                        objectName: "call-voice-sample"
                        iconName: "play_arrow"
                        enabled: block.canPlaySample
                        press: () => block.playSample()
                        ToolTip.visible: hovered
                        ToolTip.text: block.words.hearThis
                        Accessible.name: block.words.hearThis
                    }
                }
            }
            // Made only in the full form: the compact one never reads the engine's agent.
            Loader {
                Layout.fillWidth: true
                active: !root.summaryOnly
                visible: item !== null && item.model.shown
                sourceComponent: AssistantNameField {
                    objectName: "call-voice-name"
                    session: root.session
                    wording: root.wording
                    voiceName: block.chosenVoiceName
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "call-voice-save"
                    kind: "primary"
                    label: block.words.save
                    enabled: !block.busy
                    press: () => block.save()
                }
                Btn {
                    objectName: "call-voice-preview"
                    iconName: "volume_up"
                    label: block.words.hearSaved
                    enabled: !block.busy
                    press: () => block.preview()
                }
            }
        }
    }
}
