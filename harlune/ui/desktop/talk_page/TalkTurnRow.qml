import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One turn of the conversation: who spoke, the bubble (a spinner while the assistant has written nothing),
// the note under it, and the call the assistant was asked to make.
Row {
    id: root
    property string who: ""
    property string text: ""
    property string note: ""
    property bool hasTask: false
    property string taskLine: ""
    property string agentName: ""
    signal review()

    Eyebrow {
        objectName: "talk-turn-who"
        width: 62
        topPadding: 9
        horizontalAlignment: Text.AlignLeft
        text: root.who === "ai" ? root.agentName : "You"
    }

    Column {
        id: body
        width: root.width - 62
        spacing: 6

        Rectangle {
            objectName: "talk-turn-bubble"
            anchors.left: parent.left
            width: root.text === "" ? 38 : Math.min(natural.implicitWidth + 24, body.width)
            height: (root.text === "" ? 14 : bubbleText.height) + 18
            radius: 10
            color: root.who === "ai" ? Theme.colors.amberSoft : Theme.colors.pageBg
            // The text's width on one line, which the bubble shrinks to.
            Text {
                id: natural
                visible: false
                text: root.text
                textFormat: Text.PlainText
                font: bubbleText.font
            }
            TextEdit {
                id: bubbleText
                objectName: "talk-turn-text"
                visible: root.text !== ""
                anchors.left: parent.left
                anchors.leftMargin: 12
                y: 9
                width: parent.width - 24
                text: root.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                horizontalAlignment: TextEdit.AlignLeft
                color: Theme.colors.ink
                selectionColor: Theme.colors.amberSoft
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Spinner {
                objectName: "talk-turn-spinner"
                visible: root.text === ""
                anchors.left: parent.left
                anchors.leftMargin: 12
                y: 9
                size: 14
            }
        }

        Muted {
            objectName: "talk-turn-note"
            width: body.width
            visible: root.note !== ""
            horizontalAlignment: Text.AlignLeft
            text: root.note
            mono: true
            size: 11
            maximumLineCount: 3
        }

        Panel {
            objectName: "talk-turn-task"
            width: body.width
            visible: root.hasTask
            hInset: 14
            vInset: 10
            RowLayout {
                spacing: 10
                Icon {
                    name: "phone_forwarded"
                    size: 18
                    color: Theme.colors.ink
                }
                Text {
                    objectName: "talk-turn-task-line"
                    Layout.fillWidth: true
                    text: root.taskLine
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                }
                Btn {
                    objectName: "talk-review-call"
                    label: "Review call"
                    kind: "amber"
                    small: true
                    press: () => root.review()
                }
            }
        }
    }
}
