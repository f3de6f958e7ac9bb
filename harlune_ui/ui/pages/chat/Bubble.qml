import QtQuick
import QtQuick.Window
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatParts
import Harlune.Ui.Markdown
import Harlune.Ui.Chat

// One message of the chat: the owner's on the end side in the accent colour, Duz's beside its avatar.
Item {
    id: root
    property bool mine: false
    // The owner's words.
    property string content: ""
    // Duz's answer: the index of its row in the chat's messages, whose shown text the Markdown view reads in
    // C++ as it streams, so a piece never passes through the view's script properties.
    property var answer: undefined
    property var images: []
    property string timeText: ""
    property bool header: true
    property bool wide: true
    property var labels: ({})
    readonly property real maxBubble: root.wide ? 620 : Math.max(120, (root.Window.width > 0 ? root.Window.width : root.width) * 0.8)
    readonly property real room: Math.min(root.maxBubble, root.width - (root.mine ? 48 : 38))
    objectName: root.mine ? "chat-bubble-mine" : "chat-bubble-duz"
    implicitHeight: side.item ? side.item.implicitHeight : 0

    // Only the side the message is on is made.
    Loader {
        id: side
        width: root.width
        sourceComponent: root.mine ? mineSide : duzSide
    }

    // The bubble's inside, shared by both sides (given what it shows: inline components see no outer ids).
    component Inside: Column {
        id: inside
        property bool owner: false
        property string content: ""
        property var answer: undefined
        property var images: []
        property string typing: ""
        readonly property bool empty: inside.owner ? inside.content === "" : answerText.empty
        spacing: 8
        Flow {
            objectName: "chat-bubble-pictures"
            visible: inside.images.length > 0
            width: inside.width
            spacing: 6
            Repeater {
                model: inside.images
                Image {
                    required property string modelData
                    width: 120
                    height: 120
                    fillMode: Image.PreserveAspectCrop
                    // Decoded off the event loop, and only as large as it shows.
                    asynchronous: true
                    sourceSize: Qt.size(240, 240)
                    source: modelData
                }
            }
        }
        TypingDots {
            visible: inside.empty
            label: inside.typing
        }
        TextEdit {
            objectName: "chat-bubble-text"
            visible: inside.owner && !inside.empty
            width: inside.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: inside.owner ? inside.content : ""
            color: Theme.accent.accentOnPrimary
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
        }
        SimpleMarkdown {
            id: answerText
            objectName: "chat-bubble-markdown"
            visible: !inside.owner && !inside.empty
            width: inside.width
            baseSize: 14
            source: inside.answer
            sourceRole: "shown"
        }
    }

    // Owner: the bubble on the end side, its time under it.
    Component {
        id: mineSide
        Item {
            width: root.width
            implicitHeight: mineColumn.implicitHeight
            Column {
                id: mineColumn
                anchors.right: parent.right
                width: root.room
                spacing: 3
                Item {
                    anchors.right: parent.right
                    width: Math.min(root.room, Math.max(ownText.advanceWidth + 30, root.images.length * 126 + 22))
                    height: ownInside.implicitHeight + 20
                    CornerBox {
                        anchors.fill: parent
                        color: Theme.accent.accentPrimary
                        topRight: 4
                    }
                    Inside {
                        id: ownInside
                        owner: true
                        content: root.content
                        images: root.images
                        typing: root.labels.typing || ""
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        y: 10
                        width: parent.width - 28
                    }
                    TextMetrics {
                        id: ownText
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        text: root.content.slice(0, 400)
                    }
                }
                Muted {
                    objectName: "chat-bubble-time"
                    visible: root.timeText !== ""
                    anchors.right: parent.right
                    size: 11
                    text: root.timeText
                    wrapMode: Text.NoWrap
                }
            }
        }
    }

    // Duz: an avatar slot, then the name and time over the bubble when it opens an answer.
    Component {
        id: duzSide
        Item {
            width: root.width
            implicitHeight: Math.max(30, duzColumn.implicitHeight)
            Item {
                id: avatarSlot
                anchors.left: parent.left
                width: 30
                height: 30
                DuzAvatar {
                    visible: root.header
                    size: 30
                }
            }
            Column {
                id: duzColumn
                anchors.left: avatarSlot.right
                anchors.leftMargin: 8
                width: Math.max(60, root.room - 38)
                spacing: 4
                Row {
                    visible: root.header
                    spacing: 8
                    Text {
                        objectName: "chat-bubble-name"
                        text: root.labels.name || ""
                        textFormat: Text.PlainText
                        font.family: Theme.plex
                        font.bold: true
                        font.pointSize: 13 * Theme.pt
                        color: Theme.colors.ink
                    }
                    Muted {
                        objectName: "chat-bubble-time"
                        visible: root.timeText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        size: 11
                        text: root.timeText
                        wrapMode: Text.NoWrap
                    }
                }
                Item {
                    // While Duz is still writing, only the dots' width.
                    width: duzInside.empty && root.images.length === 0 ? 72 : duzColumn.width
                    height: duzInside.implicitHeight + 20
                    CornerBox {
                        anchors.fill: parent
                        color: Theme.colors.surface
                        borderColor: Theme.colors.lineColor
                        borderWidth: 1
                        topLeft: root.header ? 4 : 14
                    }
                    // A streamed answer is drawn piece by piece as it comes: the Markdown view lays out again
                    // only the blocks, and the lines of a growing paragraph, that changed.
                    Inside {
                        id: duzInside
                        answer: root.answer
                        images: root.images
                        typing: root.labels.typing || ""
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        y: 10
                        width: parent.width - 28
                    }
                }
            }
        }
    }
}
