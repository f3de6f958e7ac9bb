import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Companion

// Chat with the main computer's assistant: the conversation as bubbles, the person's on the far side, and
// the message field under it.
Item {
    id: root
    property QtObject model: null
    objectName: "remote-chat"

    RemoteChatModel {
        id: chat
        model: root.model
    }

    Connections {
        target: chat
        function onScrollRequested() { Qt.callLater(list.positionViewAtEnd) }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Muted {
                objectName: "remote-chat-empty"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                visible: chat.empty
                size: 14
                horizontalAlignment: Text.AlignHCenter
                text: "Ask anything. The computer’s AI answers."
            }

            ListView {
                id: list
                objectName: "remote-chat-list"
                anchors.fill: parent
                visible: !chat.empty
                clip: true
                spacing: 10
                model: chat.messages
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    width: list.width
                    height: bubble.height
                    Rectangle {
                        id: bubble
                        objectName: "remote-chat-bubble-" + row.index
                        readonly property bool mine: row.modelData.mine
                        width: Math.min(520, list.width * 0.85, measure.implicitWidth + 24)
                        height: message.implicitHeight + 24
                        anchors.right: bubble.mine ? parent.right : undefined
                        anchors.left: bubble.mine ? undefined : parent.left
                        radius: 12
                        color: bubble.mine ? Theme.navy : Theme.colors.surface
                        border.width: bubble.mine ? 0 : 1
                        border.color: Theme.colors.lineColor
                        // The text's own width, unwrapped: the bubble is no wider than its text needs.
                        Text {
                            id: measure
                            visible: false
                            text: row.modelData.text
                            textFormat: Text.PlainText
                            font: message.font
                        }
                        TextEdit {
                            id: message
                            objectName: "remote-chat-text"
                            x: 12
                            y: 12
                            width: bubble.width - 24
                            text: row.modelData.text
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            color: bubble.mine ? "white" : Theme.colors.ink
                            selectionColor: Theme.accent.accentHighlight
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                        }
                    }
                }
                footer: Item {
                    width: list.width
                    height: chat.busy ? thinking.implicitHeight + 10 : 0
                    Muted {
                        id: thinking
                        objectName: "remote-chat-thinking"
                        y: 10
                        visible: chat.busy
                        text: "Thinking…"
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextInputField {
                objectName: "remote-chat-input"
                Layout.fillWidth: true
                placeholderText: "Message the AI…"
                text: chat.input
                onTextEdited: chat.input = text
                onAccepted: chat._send()
            }
            Btn {
                objectName: "remote-chat-send"
                kind: "primary"
                label: "Send"
                press: chat.busy ? null : function () { chat._send() }
            }
        }
    }
}
