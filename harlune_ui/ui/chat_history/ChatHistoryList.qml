import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatHistory

// The chat history: heading, search, New chat, then the chats grouped by day, each with its menu and swipe to
// delete. The feed says where the chats come from and what the actions do.
Item {
    id: root
    property QtObject feed: null
    // Given by the bottom sheet; null in the side panel.
    property var scrollController: null
    // Closes the panel or sheet the list is in.
    property var closeHistory: null
    property Item snackOrigin: null
    readonly property alias listModel: vm
    readonly property bool rtl: root.LayoutMirroring.enabled

    ChatHistoryListModel {
        id: vm
        objectName: "chat-history-model"
        feed: root.feed
        view: root
        snackOrigin: root.snackOrigin
        onCloseRequested: {
            if (typeof root.closeHistory === "function")
                root.closeHistory()
        }
        onDialogChanged: {
            if (vm.renameOpen && !renameDialog.visible)
                renameDialog.openWith(vm.dialogTitle)
            if (vm.deleteOpen && !deleteDialog.visible)
                deleteDialog.open()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Layout.topMargin: 12
            Layout.bottomMargin: 4
            spacing: 4
            Text {
                objectName: "chat-history-title"
                Layout.fillWidth: true
                text: vm.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(19)
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: vm.title
            }
            HistoryIconButton {
                objectName: "chat-history-close"
                iconName: "close"
                tip: vm.labels.close
                onClicked: vm.close()
            }
        }

        TextField {
            id: search
            objectName: "chat-history-search"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: vm.searchText
            onTextEdited: vm.searchText = search.text
            placeholderText: vm.labels.search
            placeholderTextColor: Theme.theme.inputHint
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeySearch
            topPadding: 8
            bottomPadding: 8
            leftPadding: root.rtl ? (clearButton.visible ? 36 : 12) : 38
            rightPadding: root.rtl ? 38 : (clearButton.visible ? 36 : 12)
            background: Rectangle {
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: search.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: search.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                x: root.rtl ? parent.width - 12 - width : 12
                width: 20
                height: 20
                name: "search"
                size: 20
                color: Theme.colors.inkMuted
            }
            HistoryIconButton {
                id: clearButton
                objectName: "chat-history-clear"
                visible: vm.clearShown
                anchors.verticalCenter: parent.verticalCenter
                x: root.rtl ? 4 : parent.width - width - 4
                box: 30
                iconName: "close"
                iconSize: 18
                tip: vm.labels.clear
                onClicked: vm.clearSearch()
            }
        }

        T.Button {
            id: newChat
            objectName: "chat-history-new"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 4
            implicitHeight: Math.max(42, newChatRow.implicitHeight + 16)
            Accessible.name: vm.labels.newChat
            onClicked: vm.newChat()
            leftPadding: 16
            rightPadding: 16
            background: Rectangle {
                radius: 21
                color: Theme.accent.accentHighlight
                opacity: newChat.down ? 0.85 : 1
            }
            contentItem: Item {
                RowLayout {
                    id: newChatRow
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    spacing: 8
                    Icon {
                        width: 18
                        height: 18
                        name: "add_comment"
                        size: 18
                        color: Theme.accent.accentOnHighlight
                    }
                    Text {
                        text: vm.labels.newChat
                        textFormat: Text.PlainText
                        color: Theme.accent.accentOnHighlight
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 12
            color: "transparent"
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: Theme.colors.lineColor
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "chat-history-list"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                bottomMargin: 16
                clip: true
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                model: vm.rows
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: HistoryRow {
                    width: ListView.view.width
                    listModel: vm
                    rtl: root.rtl
                    onMenuRequested: (chatId, button) => rowMenu.openFor(chatId, button)
                }
            }

            Text {
                objectName: vm.noMatch ? "chat-history-none" : "chat-history-empty"
                visible: vm.emptyShown
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                text: vm.emptyText
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
        }
    }

    // One menu for every row: made once, opened beside the row's button.
    Menu {
        id: rowMenu
        property string chatId: ""
        function openFor(id, button) {
            rowMenu.chatId = id
            rowMenu.parent = button
            rowMenu.x = root.rtl ? 0 : button.width - rowMenu.width
            rowMenu.y = button.height
            rowMenu.open()
        }
        HistoryMenuItem {
            objectName: "rename-conversation-" + rowMenu.chatId
            label: vm.labels.rename
            iconName: "edit"
            LayoutMirroring.enabled: root.rtl
            LayoutMirroring.childrenInherit: true
            onTriggered: vm.choose(rowMenu.chatId, "rename")
        }
        HistoryMenuItem {
            objectName: "delete-conversation-" + rowMenu.chatId
            label: vm.labels["delete"]
            iconName: "delete"
            LayoutMirroring.enabled: root.rtl
            LayoutMirroring.childrenInherit: true
            onTriggered: vm.choose(rowMenu.chatId, "delete")
        }
    }

    RenameDialog {
        id: renameDialog
        labels: vm.labels
        rtl: root.rtl
        onAnswered: text => vm.finishRename(text)
    }

    DeleteDialog {
        id: deleteDialog
        labels: vm.labels
        rtl: root.rtl
        body: vm.deleteBody
        onAnswered: yes => vm.answerDelete(yes)
    }
}
