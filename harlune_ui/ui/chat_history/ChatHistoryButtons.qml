import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatHistory

// The chat page header's two buttons: open the history, start a new chat (disabled without an action).
Row {
    id: root
    // Opens the history.
    property var history: null
    // Starts a new chat; null while the assistant is answering, which disables the button.
    property var newChat: null
    property bool showLabel: false
    property chatHistoryLabels labels
    spacing: 6

    T.AbstractButton {
        id: historyButton
        objectName: "chat-history"
        width: 34
        height: 34
        padding: 0
        hoverEnabled: true
        Accessible.name: root.labels.title
        ToolTip.visible: historyButton.hovered
        ToolTip.text: root.labels.title
        onClicked: {
            if (typeof root.history === "function")
                root.history()
        }
        background: Rectangle {
            radius: 6
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.lineColor
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                width: 19
                height: 19
                name: "history"
                size: 19
                color: Theme.colors.ink
            }
        }
    }

    T.AbstractButton {
        id: newButton
        objectName: "chat-new"
        readonly property color ink: newButton.enabled ? Theme.accent.accentOnHighlight
                                                       : Theme.alpha(Theme.accent.accentOnHighlight, 0.45)
        enabled: typeof root.newChat === "function"
        height: 34
        width: root.showLabel ? Math.max(34, label.implicitWidth + 18 + 7 + 24) : 34
        padding: 0
        hoverEnabled: true
        Accessible.name: root.labels.newChat
        ToolTip.visible: newButton.hovered
        ToolTip.text: root.labels.newChatTooltip(root.showLabel)
        onClicked: root.newChat()
        background: Rectangle {
            radius: 6
            color: newButton.enabled ? Theme.accent.accentHighlight : Theme.alpha(Theme.accent.accentHighlight, 0.5)
            opacity: newButton.down ? 0.85 : 1
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 7
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    name: "add_comment"
                    size: 18
                    color: newButton.ink
                }
                Text {
                    id: label
                    objectName: "chat-new-label"
                    visible: root.showLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.labels.newChat
                    textFormat: Text.PlainText
                    color: newButton.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
