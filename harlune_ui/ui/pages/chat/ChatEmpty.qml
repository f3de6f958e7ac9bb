import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatParts
import Harlune.Ui.Chat

// The empty chat: Duz's greeting and four ideas to start with.
Flickable {
    id: root
    property var chat: null
    property var labels: ({})
    readonly property var icons: ["record_voice_over", "help", "call", "edit_note"]
    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        width: Math.min(620, root.width - 40)
        x: (root.width - width) / 2
        y: Math.max(24, (root.height - implicitHeight) / 2)
        spacing: 12
        DuzAvatar {
            Layout.alignment: Qt.AlignHCenter
            size: 56
        }
        Text {
            objectName: "chat-empty"
            Layout.fillWidth: true
            text: root.labels.hello
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(24)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: root.labels.hello
        }
        Muted {
            objectName: "chat-welcome"
            Layout.fillWidth: true
            text: root.chat ? root.chat.welcomeText : ""
            size: 14
            horizontalAlignment: Text.AlignHCenter
        }
        GridLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            columns: column.width > 460 ? 2 : 1
            columnSpacing: 10
            rowSpacing: 10
            Repeater {
                model: Math.min(4, root.labels.ideas ? root.labels.ideas.length : 0)
                delegate: Idea {
                    required property int index
                    objectName: "chat-idea-" + index
                    Layout.fillWidth: true
                    iconName: root.icons[index]
                    text: root.labels.ideas[index]
                    onClicked: root.chat.useIdea(index)
                }
            }
        }
    }
}
