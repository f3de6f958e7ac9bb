import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.ChatParts
import Harlune.Ui.ChatHistory
import Harlune.Ui.Chat

// The written chat with Duz: top bar, the messages (or the greeting, or the talk panel), the work card, the
// status line and the input box. Every text comes from `labels`.
Item {
    id: root
    property var model: null
    property chatPageLabels labels
    readonly property alias chat: chat
    readonly property bool wide: root.width > 860
    objectName: "chat-page"
    implicitHeight: Math.max(420, Math.min(2000, (root.Window.height > 0 ? root.Window.height : 800) - 140))

    ChatPageModel {
        id: chat
        model: root.model
        labels: root.labels
        view: root
        onScrollToEndRequested: list.scrollToEnd()
        onFocusInputRequested: inputBox.focusField()
    }
    // The shell may hand the model over after the page is made; starting twice does nothing.
    Component.onCompleted: chat.startPage()
    onModelChanged: chat.startPage()

    property Component historyBuilder: Component {
        ChatHistoryList {
            id: historyList
            feed: chat.historyFeed
            Connections {
                target: chat
                function onCloseHistoryRequested() { historyList.listModel.close() }
            }
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.margins: root.wide ? 12 : 0
        radius: root.wide ? 14 : 0
        color: root.wide ? Theme.colors.surface : "transparent"
        border.width: root.wide ? 1 : 0
        border.color: Theme.colors.lineColor
        clip: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ChatTopBar {
                Layout.fillWidth: true
                Layout.margins: 14
                chat: chat
                labels: root.labels
                wide: root.wide
                openHistory: () => chat.openHistory(root, root.historyBuilder)
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.colors.lineColor
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Flickable {
                    objectName: "chat-talk-panel"
                    anchors.fill: parent
                    visible: chat.talk
                    contentWidth: width
                    contentHeight: talkView.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    Loader {
                        id: talkView
                        width: parent.width
                        active: chat.talk
                        readonly property var hostView: UiExtras.slotView("chat.talk")
                        sourceComponent: hostView
                        source: hostView === null && chat.talkPage.toString() !== "" ? chat.talkPage : ""
                        onLoaded: if (talkView.item && talkView.item.hasOwnProperty("model")) talkView.item.model = root.model
                    }
                }
                ChatMessageList {
                    id: list
                    anchors.fill: parent
                    visible: !chat.talk && chat.messages.count > 0
                    messages: chat.messages
                    labels: root.labels
                    wide: root.wide
                }
                ChatEmpty {
                    anchors.fill: parent
                    visible: !chat.talk && chat.messages.count === 0
                    chat: chat
                    labels: root.labels
                }
            }

            WorkCard {
                objectName: "chat-work-card"
                Layout.fillWidth: true
                steps: chat.plan
                helpers: chat.helpers
                running: chat.busy
                planHeading: root.labels.plan
                helpersHeading: root.labels.helpers
            }
            RowLayout {
                objectName: "chat-status"
                visible: chat.busy && chat.status !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 6
                spacing: 8
                Spinner {
                    size: 14
                    color: Theme.accent.accentText
                }
                Elapsed {
                    Layout.fillWidth: true
                    status: chat.status
                    since: chat.startedAt
                    labels: root.labels.chat
                }
            }
            ChatInputBox {
                id: inputBox
                visible: !chat.talk
                Layout.fillWidth: true
                input: chat.input
                onStop: chat.stopNow()
            }
        }
    }
}
