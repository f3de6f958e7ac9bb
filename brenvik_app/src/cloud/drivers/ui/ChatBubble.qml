import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Safety
import Brenvik.Drivers

// One message of the chat list: one's own at the end edge on a light green, others' at the start edge on the
// line colour, at most 320 wide. From the top: the report menu (others' messages), the sender, the order
// card, the voice row, the body in its own direction, and the time with Sent or Read.
Item {
    id: bubble
    required property var messageId
    required property string idText
    required property bool mine
    required property string senderLine
    required property string orderCard
    required property bool isVoice
    required property string voiceLine
    required property bool playing
    required property string body
    required property bool bodyRightToLeft
    required property string statusLine
    required property string reportKind
    required property string kind
    property TeamChatPageState page: null
    // Set: drawn for "photo" messages, given `messageId`.
    property Component picture: null
    property string wording: "en"

    objectName: "chat-message-" + bubble.idText
    implicitHeight: card.height + 6
    width: ListView.view ? ListView.view.width : 320

    Rectangle {
        id: card
        y: 3
        anchors.left: bubble.mine ? undefined : parent.left
        anchors.right: bubble.mine ? parent.right : undefined
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        // The widest line the content would take unwrapped.
        readonly property real natural: Math.max(reportHolder.implicitWidth, senderText.implicitWidth,
                                                 pictureHolder.implicitWidth,
                                                 orderText.implicitWidth + 38, voiceRow.implicitWidth,
                                                 bodyText.implicitWidth, statusText.implicitWidth)
        width: Math.min(320, bubble.width - 24, card.natural + 24)
        height: content.implicitHeight + 16
        radius: 12
        color: bubble.mine ? Qt.rgba(0x2B / 255, 0xB6 / 255, 0x73 / 255, 0.16)
                           : Qt.rgba(Theme.colors.lineColor.r, Theme.colors.lineColor.g, Theme.colors.lineColor.b, 0.5)

        Column {
            id: content
            x: 12
            y: 8
            width: card.width - 24
            spacing: 4

            Loader {
                id: reportHolder
                active: bubble.reportKind !== ""
                visible: active
                anchors.right: parent.right
                sourceComponent: ContentActions {
                    id: report
                    kind: bubble.reportKind
                    contentId: bubble.idText
                    wording: bubble.wording
                    done: () => { if (bubble.page) bubble.page.afterReport() }
                    Component.onCompleted: if (bubble.page) bubble.page.attachReport(report.model)
                }
            }
            Text {
                id: senderText
                objectName: "chat-sender-" + bubble.idText
                visible: bubble.senderLine !== ""
                width: Math.min(implicitWidth, content.width)
                text: bubble.senderLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                font.weight: Font.Bold
            }
            Rectangle {
                objectName: "chat-order-card-" + bubble.idText
                visible: bubble.orderCard !== ""
                width: Math.min(orderRow.implicitWidth + 16, content.width)
                height: orderRow.implicitHeight + 10
                radius: 8
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.lineColor
                property string text: bubble.orderCard
                Row {
                    id: orderRow
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "receipt_long"
                        size: 16
                        color: Theme.colors.inkMuted
                    }
                    Text {
                        id: orderText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, content.width - 38)
                        text: bubble.orderCard
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                }
            }
            Loader {
                id: pictureHolder
                objectName: "chat-picture-" + bubble.idText
                active: bubble.picture !== null && bubble.kind === "photo"
                visible: active
                sourceComponent: bubble.picture
                onLoaded: item.messageId = Qt.binding(() => bubble.messageId)
            }
            Item {
                objectName: "chat-play-" + bubble.idText
                visible: bubble.isVoice
                property string text: bubble.voiceLine
                width: Math.min(voiceRow.implicitWidth, content.width)
                height: visible ? Math.max(28, voiceRow.implicitHeight) : 0
                Accessible.role: Accessible.Button
                Accessible.name: bubble.voiceLine
                Row {
                    id: voiceRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Icon {
                        objectName: "chat-play-icon-" + bubble.idText
                        anchors.verticalCenter: parent.verticalCenter
                        property string shown: bubble.playing ? "stop" : "play_arrow"
                        name: shown
                        size: 22
                        color: Theme.colors.ink
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: bubble.voiceLine
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                }
                TapHandler {
                    onTapped: if (bubble.page) bubble.page.play(bubble.messageId)
                }
            }
            Text {
                id: bodyText
                objectName: "chat-body-" + bubble.idText
                visible: bubble.body !== ""
                width: content.width
                // The body keeps its own direction whatever the page's.
                LayoutMirroring.enabled: false
                horizontalAlignment: bubble.bodyRightToLeft ? Text.AlignRight : Text.AlignLeft
                text: (bubble.bodyRightToLeft ? "\u200F" : "\u200E") + bubble.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: bubble.bodyRightToLeft ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Text {
                id: statusText
                objectName: "chat-status-" + bubble.idText
                width: Math.min(implicitWidth, content.width)
                text: bubble.statusLine
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 11 * Theme.pt
            }
        }
    }
}
