import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TalkPage
import Harlune.Desk.LiveTalk

// "Talk": the owner talks to the assistant on this computer, as the owner or as a test caller, by
// microphone or by typing; with the voice engine, hands-free in a live conversation instead.
Item {
    id: root
    property QtObject model: null
    objectName: "talk-page"

    TalkPageModel {
        id: page
        model: root.model
        view: root
    }

    Connections {
        target: page
        function onScrollRequested() { Qt.callLater(root.scrollToEnd) }
    }

    function scrollToEnd() {
        list.forceLayout()
        const end = Math.max(list.originY - list.topMargin,
                             list.originY + list.contentHeight + list.bottomMargin - list.height)
        scroller.to = end
        scroller.restart()
    }

    NumberAnimation {
        id: scroller
        target: list
        property: "contentY"
        duration: 150
        easing.type: Easing.OutCubic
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
            width: Math.min(780, flick.width - 48)
            x: (flick.width - width) / 2
            y: 24
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "talk-title"
                    Layout.fillWidth: true
                    text: page.title
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font: Theme.titleFont(30)
                    elide: Text.ElideRight
                }
                Muted {
                    Layout.fillWidth: true
                    size: 14
                    text: "Uses your microphone and speakers. Nothing leaves this computer."
                }
            }

            Segmented {
                objectName: "talk-mode"
                items: page.modes
                value: page.mode
                change: value => page.mode = value
            }

            Muted {
                objectName: "talk-mode-line"
                Layout.fillWidth: true
                size: 12.5
                text: page.modeLine
                maximumLineCount: 4
            }

            Segmented {
                objectName: "talk-live"
                visible: page.hasVoiceEngine
                items: page.liveChoices
                value: page.live
                change: value => page.live = value
            }

            Panel {
                objectName: "talk-ai-setup"
                Layout.fillWidth: true
                visible: !page.aiReady
                borderColor: "#F2A93B"
                RowLayout {
                    spacing: 12
                    Icon {
                        name: "info"
                        color: "#F2A93B"
                        size: 22
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "The AI isn’t set up yet. Choose a local model or connect a cloud AI."
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        wrapMode: Text.Wrap
                    }
                    Btn {
                        objectName: "talk-set-up-ai"
                        label: "Set up AI"
                        kind: "primary"
                        press: () => page.setUpAi()
                    }
                }
            }

            // The hands-free conversation, made only while it is the chosen way to talk.
            Loader {
                id: live
                Layout.fillWidth: true
                Layout.preferredHeight: item ? Math.max(item.implicitHeight, 480) : 0
                active: page.showLive
                visible: active
                sourceComponent: LiveTalk {
                    model: root.model
                    mode: page.mode
                    name: page.agentName
                }
            }

            Panel {
                objectName: "talk-mic-panel"
                Layout.fillWidth: true
                visible: !page.showLive
                ColumnLayout {
                    spacing: 10
                    AbstractButton {
                        id: mic
                        objectName: "talk-mic"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 104
                        implicitHeight: 104
                        enabled: !page.busy
                        Accessible.role: Accessible.Button
                        Accessible.name: page.micLabel
                        onClicked: page.toggleMic()
                        background: Item {
                            Rectangle {
                                anchors.centerIn: parent
                                width: parent.width + 24
                                height: width
                                radius: width / 2
                                visible: page.listening
                                color: Qt.rgba(0xF2 / 255, 0xA9 / 255, 0x3B / 255, 0.25)
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: page.listening ? "#E5484D" : "#F2A93B"
                                opacity: mic.enabled ? 1 : 0.6
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                        }
                        contentItem: Item {
                            Icon {
                                anchors.centerIn: parent
                                name: page.listening ? "stop" : "mic"
                                color: "#10233A"
                                size: 40
                            }
                        }
                    }
                    Text {
                        objectName: "talk-status"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: page.statusLine
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 6
                        Muted {
                            size: 12.5
                            text: "Speak replies"
                        }
                        KitSwitch {
                            objectName: "talk-speak-replies"
                            drawScale: 0.75
                            checked: page.speakReplies
                            Accessible.name: "Speak replies"
                            onToggled: page.speakReplies = checked
                        }
                    }
                }
            }

            Section {
                objectName: "talk-conversation"
                Layout.fillWidth: true
                Layout.topMargin: 2
                visible: !page.showLive
                title: "Conversation"
                trailing: Component {
                    Row {
                        spacing: 8
                        Btn {
                            objectName: "talk-save"
                            visible: page.canSave
                            label: page.saved ? "Saved" : "Save to Calls"
                            enabled: !page.saved
                            press: () => page.save()
                        }
                        Btn {
                            objectName: "talk-start-over"
                            label: "Start over"
                            kind: "ghost"
                            press: () => page.start()
                        }
                    }
                }

                ListView {
                    id: list
                    objectName: "talk-turns"
                    implicitHeight: Math.min(380, contentHeight + topMargin + bottomMargin)
                    clip: true
                    topMargin: 20
                    bottomMargin: 20
                    spacing: 12
                    boundsBehavior: Flickable.StopAtBounds
                    model: page.turns
                    ScrollBar.vertical: ScrollBar {}
                    delegate: Item {
                        id: turn
                        required property int key
                        required property string who
                        required property string text
                        required property string note
                        required property bool hasTask
                        required property string taskLine
                        width: ListView.view.width
                        implicitHeight: row.implicitHeight
                        height: implicitHeight
                        TalkTurnRow {
                            id: row
                            x: 20
                            width: parent.width - 40
                            who: turn.who
                            text: turn.text
                            note: turn.note
                            hasTask: turn.hasTask
                            taskLine: turn.taskLine
                            agentName: page.agentName
                            onReview: page.reviewCall(turn.key)
                        }
                    }
                }

                Rectangle {
                    implicitHeight: 1
                    color: Theme.colors.lineColor
                }

                Item {
                    implicitHeight: input.implicitHeight + 28
                    RowLayout {
                        id: input
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 10
                        TextArea {
                            id: field
                            objectName: "talk-message"
                            Layout.fillWidth: true
                            Layout.maximumHeight: Math.ceil(font.pixelSize * 2.6) + topPadding + bottomPadding
                            placeholderText: "Or type a message…"
                            text: page.message
                            wrapMode: TextEdit.Wrap
                            color: Theme.colors.ink
                            placeholderTextColor: Theme.theme.inputHint
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            onTextChanged: if (text !== page.message) page.message = text
                            Keys.onReturnPressed: event => {
                                if (event.modifiers & Qt.ShiftModifier) {
                                    event.accepted = false
                                    return
                                }
                                page.sendMessage()
                            }
                            Keys.onEnterPressed: page.sendMessage()
                            background: Rectangle {
                                color: Theme.theme.inputFill
                                radius: Theme.theme.inputRadius
                                border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth
                                                                : Theme.theme.inputBorderWidth
                                border.color: field.activeFocus ? Theme.theme.inputFocusBorder
                                                                : Theme.theme.inputBorder
                            }
                        }
                        Btn {
                            objectName: "talk-send"
                            label: "Send"
                            kind: "primary"
                            enabled: !page.busy
                            press: () => page.sendMessage()
                        }
                    }
                }
            }
        }
    }
}
