import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Shell
import Harlune.Ui.ChatHistory

// The chat's top bar: the host's menu button on narrow pages, Duz's name over the state line, the model
// picker, the talk toggle and the history buttons.
RowLayout {
    id: root
    property var chat: null
    property var labels: ({})
    property bool wide: true
    property var openHistory: null
    spacing: 10

    Loader {
        objectName: "chat-leading"
        active: !root.wide && PageLeading.leading !== null
        visible: active
        sourceComponent: PageLeading.leading
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            objectName: "chat-title"
            Layout.fillWidth: true
            text: root.labels.name
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(19)
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: root.labels.name
        }
        Muted {
            objectName: "chat-subtitle"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.chat ? root.chat.subtitle : ""
            color: root.chat && root.chat.subtitleBusy ? Theme.accent.accentText : Theme.colors.inkMuted
            maximumLineCount: 2
            horizontalAlignment: Text.AlignLeft
        }
    }
    Dropdown {
        objectName: "chat-model"
        visible: root.wide && root.chat !== null && root.chat.modelNames.length > 0
        Layout.preferredWidth: 200
        items: root.chat ? root.chat.modelNames.map(name => ({ "value": name, "label": name })) : []
        value: root.chat ? root.chat.pickedModel : ""
        change: name => root.chat.pickModel(name)
        Accessible.name: value
    }
    Btn {
        objectName: "chat-talk"
        label: root.chat && root.chat.talk ? root.labels.backToChat : root.labels.talk
        iconName: root.chat && root.chat.talk ? "chat_bubble_outline" : "graphic_eq"
        kind: root.chat && root.chat.talk ? "amber" : "normal"
        small: true
        press: () => root.chat.toggleTalk()
    }
    ChatHistoryButtons {
        objectName: "chat-history-buttons"
        history: () => { if (typeof root.openHistory === "function") root.openHistory() }
        newChat: root.chat && !root.chat.busy ? (() => root.chat.startNewChat()) : null
        showLabel: root.wide
        labels: root.labels.history
    }
}
