import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages
import Harlune.Desk.LiveTalk

// "Voice & hearing": the hearing models and voices this computer can use, the optional voice, a sentence
// to hear in the chosen voice, and the live voice engine.
Item {
    id: root
    property QtObject model: null
    objectName: "speech-page"

    SpeechPageModel {
        id: page
        model: root.model
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 18

            PageHead {
                Layout.fillWidth: true
                title: "Voice & hearing"
                subtitle: "Hearing turns the caller’s speech into text. Voice speaks the reply. Both run on this computer."
            }

            Grid {
                Layout.fillWidth: true
                columns: 2

                Section {
                    objectName: "hearing-section"
                    title: "Hearing"
                    trailing: Component {
                        Pill {
                            objectName: "hearing-pill"
                            visible: page.hearingPill !== ""
                            label: page.hearingPill
                            tone: page.hearingPillTone === "" ? "neutral" : page.hearingPillTone
                        }
                    }
                    Repeater {
                        model: page.hearingRows
                        delegate: SpeechModelRow {
                            required property var item
                            row: item
                            onDownload: page.download(false, item.id)
                            onUse: page.use(false, item.id)
                        }
                    }
                }

                Section {
                    objectName: "voices-section"
                    title: "Voices"
                    trailing: Component {
                        Pill {
                            objectName: "voices-pill"
                            visible: page.voicesPill !== ""
                            label: page.voicesPill
                            tone: page.voicesPillTone === "" ? "neutral" : page.voicesPillTone
                        }
                    }
                    Repeater {
                        model: page.voiceRows
                        delegate: SpeechModelRow {
                            required property var item
                            row: item
                            voice: true
                            onDownload: page.download(true, item.id)
                            onUse: page.use(true, item.id)
                        }
                    }
                    OptionalVoiceRow {
                        available: page.optionalVoiceAvailable
                        busy: page.optionalVoiceBusy
                        onDownload: page.downloadOptionalVoice()
                    }
                    SentenceTest {
                        sentence: page.sentence
                        onEdited: text => page.sentence = text
                        onSpeak: page.speak()
                    }
                }
            }

            Section {
                objectName: "live-conversations-section"
                Layout.fillWidth: true
                title: "Live conversations"
                Item {
                    implicitHeight: voiceEngine.implicitHeight + 36
                    VoiceEnginePanel {
                        id: voiceEngine
                        x: 20
                        y: 18
                        width: parent.width - 40
                        model: root.model
                    }
                }
            }
        }
    }
}
