import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The calls on the business's lines right now: a headline, three counts and one card per call with its
// controls and its transcript as it grows. Nothing without a live call.
ColumnLayout {
    id: root
    property alias model: panel.model
    property alias wording: panel.wording
    property alias extras: panel.extras
    readonly property BusinessLiveCallsPanelState viewState: panel
    objectName: "business-live-calls"
    visible: panel.shown
    spacing: 10

    BusinessLiveCallsPanelState {
        id: panel
    }
    RowLayout {
        spacing: 8
        Icon { name: "call"; size: 18 }
        Text {
            objectName: "live-heading"
            text: panel.heading
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: panel.pills
            delegate: Pill {
                required property var modelData
                label: modelData.label
                tone: modelData.tone
            }
        }
    }
    Repeater {
        model: panel.calls
        delegate: Panel {
            id: card
            required property var modelData
            objectName: modelData.key
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        // A number reads left to right in either language.
                        LayoutMirroring.enabled: false
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Pill {
                        visible: card.modelData.testCall
                        label: panel.words["test call"]
                    }
                    Item { Layout.fillWidth: true }
                    Btn {
                        objectName: card.modelData.historyKey
                        visible: card.modelData.callerHistory
                        label: panel.words["Caller history"]
                        kind: "ghost"
                        small: true
                        press: () => panel.callerHistory(card.modelData.room)
                    }
                    Btn {
                        objectName: "live-copy-" + card.modelData.room
                        visible: card.modelData.canCopy
                        iconName: "content_copy"
                        kind: "ghost"
                        small: true
                        Accessible.name: panel.words["Copy conversation"]
                        press: () => panel.copyConversation(card.modelData.room)
                    }
                }
                Muted {
                    objectName: "live-status-" + card.modelData.room
                    Layout.fillWidth: true
                    text: card.modelData.status
                    horizontalAlignment: Text.AlignLeft
                }
                LiveCallControls {
                    Layout.fillWidth: true
                    model: panel.model
                    room: card.modelData.room
                    wording: panel.wording
                }
                Muted {
                    Layout.fillWidth: true
                    visible: card.modelData.waiting !== ""
                    text: card.modelData.waiting
                    horizontalAlignment: Text.AlignLeft
                }
                ListView {
                    id: bubbles
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(300, contentHeight)
                    visible: card.modelData.lines.length > 0
                    clip: true
                    spacing: 6
                    model: card.modelData.lines
                    onCountChanged: positionViewAtEnd()
                    delegate: Item {
                        id: line
                        required property var modelData
                        width: bubbles.width
                        implicitHeight: line.modelData.note ? noteText.implicitHeight : bubble.implicitHeight
                        height: implicitHeight
                        Muted {
                            id: noteText
                            visible: line.modelData.note
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: line.modelData.noteText || ""
                            size: 11.5
                        }
                        Rectangle {
                            id: bubble
                            visible: !line.modelData.note
                            anchors.left: line.modelData.caller ? parent.left : undefined
                            anchors.right: line.modelData.caller ? undefined : parent.right
                            width: Math.min(560, Math.max(words.implicitWidth, who.implicitWidth) + 24)
                            implicitHeight: column.implicitHeight + 14
                            radius: 12
                            color: line.modelData.caller ? Theme.colors.pageBg : Theme.colors.blueSoft
                            Column {
                                id: column
                                anchors.fill: parent
                                anchors.margins: 7
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                spacing: 2
                                Muted {
                                    id: who
                                    width: parent.width
                                    text: line.modelData.label || ""
                                    size: 11
                                }
                                Text {
                                    id: words
                                    width: parent.width
                                    text: line.modelData.text || ""
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.italic: !!line.modelData.italic
                                    opacity: line.modelData.italic ? 0.7 : 1
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 13 * Theme.pt
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
