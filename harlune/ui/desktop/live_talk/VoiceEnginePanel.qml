import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.LiveTalk

// The main computer's voice engine: which of its parts run, what live voice still needs, its installs,
// start and stop, and its newest log lines.
ColumnLayout {
    id: root
    objectName: "voice-engine-panel"
    property QtObject model: null
    spacing: 0

    VoiceEnginePanelModel {
        id: panel
        model: root.model
    }

    Muted {
        objectName: "voice-engine-elsewhere"
        visible: !panel.hasEngine
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: "Live voice runs on the main computer."
    }

    ColumnLayout {
        visible: panel.hasEngine
        Layout.fillWidth: true
        spacing: 0

        Muted {
            objectName: "voice-engine-intro"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: "Live, hands-free conversations: the assistant hears you while you speak, answers the moment you stop, and you can interrupt it. Everything runs on this computer."
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 6
            Repeater {
                model: panel.parts
                delegate: RowLayout {
                    required property var item
                    objectName: "voice-engine-part-" + item.key
                    Layout.fillWidth: true
                    spacing: 0
                    Lamp {
                        objectName: "voice-engine-part-lamp"
                        Layout.alignment: Qt.AlignVCenter
                        lampState: item.lamp
                    }
                    Text {
                        objectName: "voice-engine-part-label"
                        Layout.leftMargin: 10
                        Layout.fillWidth: true
                        text: item.label
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Muted {
                        objectName: "voice-engine-part-word"
                        Layout.leftMargin: 10
                        mono: true
                        size: 12
                        text: item.word
                        wrapMode: Text.NoWrap
                    }
                }
            }
        }

        Muted {
            objectName: "voice-engine-still-needed"
            visible: panel.stillNeeded !== ""
            Layout.fillWidth: true
            Layout.topMargin: 8
            size: 12
            horizontalAlignment: Text.AlignLeft
            text: panel.stillNeeded
        }

        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 8
            Btn {
                objectName: "voice-engine-install"
                visible: panel.showInstallVoice
                small: true
                kind: "primary"
                label: panel.installing ? "Installing…" : "Install live voice"
                press: panel.installing ? null : () => panel.install()
            }
            Btn {
                objectName: "voice-engine-install-phone"
                visible: panel.showInstallPhone
                small: true
                label: panel.installing ? "Installing…" : "Install phone calling"
                press: panel.installing ? null : () => panel.installPhone()
            }
            Btn {
                objectName: "voice-engine-stop"
                visible: panel.ready
                small: true
                label: "Stop"
                press: () => panel.stop()
            }
            Btn {
                objectName: "voice-engine-start"
                visible: !panel.ready
                small: true
                label: "Start"
                press: panel.canStart ? () => panel.start() : null
            }
        }

        Rectangle {
            objectName: "voice-engine-log"
            visible: panel.showLog
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.preferredHeight: 120
            color: Theme.colors.pageBg
            radius: 10

            Flickable {
                id: logView
                objectName: "voice-engine-log-view"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                contentWidth: width
                contentHeight: logText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                // The newest line is the one to see: the box follows the end as lines arrive.
                onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
                onHeightChanged: contentY = Math.max(0, contentHeight - height)

                Muted {
                    id: logText
                    objectName: "voice-engine-log-text"
                    width: logView.width
                    mono: true
                    size: 11
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.WrapAnywhere
                    elide: Text.ElideNone
                    text: panel.logText
                }
            }
        }
    }
}
