import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The callers' messages nobody has dealt with yet: nothing without any; else the first twenty, each with
// "Done". A tap shows the whole message.
ColumnLayout {
    id: root
    property alias engine: messages.engine
    property alias wording: messages.wording
    readonly property NewMessagesState viewState: messages
    visible: messages.entries.length > 0
    spacing: 0

    NewMessagesState {
        id: messages
    }
    Panel {
        objectName: "calls-messages"
        Layout.fillWidth: true
        hInset: 0
        vInset: 4
        ColumnLayout {
            spacing: 0
            Repeater {
                model: messages.entries
                delegate: RowLayout {
                    id: entry
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    Layout.margins: 10
                    spacing: 12
                    CallsOutcomeIcon {
                        icon: "mailbox"
                        tone: "amber"
                        label: messages.messageLabel
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: entry.modelData.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Muted {
                            Layout.fillWidth: true
                            text: entry.modelData.summary
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            size: 12
                        }
                        TapHandler {
                            onTapped: {
                                shownMessage.text = entry.modelData.summary
                                messageDialog.open()
                            }
                        }
                    }
                    Btn {
                        objectName: "message-done-" + entry.modelData.id
                        label: messages.doneLabel
                        iconName: "check_circle"
                        kind: "ghost"
                        small: true
                        press: () => messages.markDone(entry.modelData.id)
                    }
                }
            }
        }
    }
    Dialog {
        id: messageDialog
        objectName: "message-dialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(420, parent ? parent.width - 40 : 420)
        padding: 20
        background: Rectangle {
            color: Theme.colors.surface
            radius: 12
            border.color: Theme.colors.lineColor
        }
        ColumnLayout {
            spacing: 14
            TextEdit {
                id: shownMessage
                objectName: "message-text"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "message-ok"
                Layout.alignment: Qt.AlignRight
                label: messages.okLabel
                press: () => messageDialog.close()
            }
        }
    }
}
