import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Companion

// Spoken talk with the main computer's assistant: tap to record, tap again to send; the computer hears
// the clip, answers, and its reply plays here.
Item {
    id: root
    property QtObject model: null
    objectName: "remote-talk"

    RemoteTalkModel {
        id: talk
        model: root.model
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 0

            Text {
                objectName: "remote-talk-title"
                Layout.fillWidth: true
                text: "Talk to Duz"
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(26)
                elide: Text.ElideRight
            }
            Muted {
                Layout.fillWidth: true
                Layout.topMargin: 4
                size: 14
                text: "Pretend you are calling. Duz runs on your computer."
            }

            Rectangle {
                id: micButton
                objectName: "remote-talk-mic"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                implicitWidth: 110
                implicitHeight: 110
                radius: 55
                color: talk.recording ? Theme.red : Theme.amber
                opacity: talk.busy ? 0.6 : 1
                Accessible.role: Accessible.Button
                Accessible.name: talk.recording ? "Stop" : "Talk"
                Icon {
                    anchors.centerIn: parent
                    name: talk.recording ? "stop" : "mic"
                    size: 44
                    color: Theme.navy
                }
                TapHandler {
                    enabled: !talk.busy
                    onTapped: talk._mic()
                }
            }

            Text {
                objectName: "remote-talk-status"
                Layout.fillWidth: true
                Layout.topMargin: 10
                horizontalAlignment: Text.AlignHCenter
                text: talk.statusLine
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 8
                Repeater {
                    model: talk.lines
                    Panel {
                        required property var modelData
                        required property int index
                        objectName: "remote-talk-line-" + index
                        Layout.fillWidth: true
                        hInset: 14
                        vInset: 12
                        RowLayout {
                            spacing: 8
                            Muted {
                                Layout.preferredWidth: 44
                                Layout.alignment: Qt.AlignTop
                                size: 11.5
                                text: modelData.speaker
                                maximumLineCount: 1
                            }
                            Text {
                                objectName: "remote-talk-line-text"
                                Layout.fillWidth: true
                                text: modelData.text
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
}
