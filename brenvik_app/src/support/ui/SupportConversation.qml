import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Drivers
import Brenvik.Support

// One support conversation over the window: the back arrow and the attach button, the ticket line, and the
// shared chat screen over the conversation's chat. Everything shown is the conversation model's.
OverlayPage {
    id: root
    // The SupportConversation model.
    property QtObject conversation: null
    property string wording: "en"
    readonly property var words: root.conversation ? root.conversation.words : ({})

    Binding { target: root.conversation; property: "wording"; value: root.wording; when: root.conversation !== null }

    actions: [
        Btn {
            objectName: "support-attach"
            kind: "ghost"
            iconName: "support_attach"
            enabled: root.conversation ? !root.conversation.photoRunning : false
            Accessible.name: root.words.attach || ""
            ToolTip.visible: hovered
            ToolTip.text: root.words.attach || ""
            press: () => root.conversation.attachPhoto()
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: line.implicitHeight + 16
            color: Theme.colors.surface
            Text {
                id: line
                objectName: "support-ticket-line"
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                horizontalAlignment: Text.AlignLeft
                text: root.conversation ? root.conversation.headerLine : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
        }
        TeamChatPage {
            id: chat
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: root.conversation ? root.conversation.chatState : null
            wording: root.wording
            Component.onCompleted: {
                if (root.conversation)
                    root.conversation.context = chat
                // Photo messages show their picture where the chat screen takes one.
                if ("picture" in chat)
                    chat.picture = photoPicture
            }
        }
    }
    Component {
        id: photoPicture
        SupportPhoto {
            conversation: root.conversation
        }
    }
}
