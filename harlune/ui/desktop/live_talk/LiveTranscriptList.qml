import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// "Live transcript": both sides of the conversation as they are spoken, the newest at the end.
Section {
    id: root
    property QtObject talk: null
    readonly property int lineCount: root.talk ? root.talk.transcript.count : 0
    objectName: "live-transcript"
    title: "Live transcript"
    trailing: Component {
        Btn {
            objectName: "live-clear"
            visible: root.lineCount > 0
            label: "Clear"
            kind: "ghost"
            small: true
            press: () => root.talk.clearTranscript()
        }
    }

    Item {
        implicitHeight: Math.max(80, Math.min(380, root.lineCount > 0 ? list.contentHeight + 40 : 80))
        Muted {
            objectName: "live-transcript-empty"
            visible: root.lineCount === 0
            anchors.fill: parent
            anchors.margins: 20
            text: root.talk ? root.talk.emptyLine : ""
        }
        ListView {
            id: list
            objectName: "live-transcript-list"
            visible: root.lineCount > 0
            anchors.fill: parent
            anchors.margins: 20
            clip: true
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            model: root.talk ? root.talk.transcript : null
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: line
                required property string who
                required property string text
                objectName: "live-line"
                width: ListView.view.width
                spacing: 10
                Eyebrow {
                    Layout.preferredWidth: 62
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 9
                    text: line.who === "ai" ? (root.talk ? root.talk.name : "") : "You"
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: said.implicitHeight + 18
                    radius: 10
                    color: line.who === "ai" ? Theme.colors.amberSoft : Theme.colors.pageBg
                    TextEdit {
                        id: said
                        objectName: "live-line-text"
                        x: 12
                        y: 9
                        width: parent.width - 24
                        text: line.text
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                }
            }
            Connections {
                target: root.talk
                // After the frame that shows the new text, the list follows its end.
                function onTranscriptMoved() { Qt.callLater(list.positionViewAtEnd) }
            }
        }
    }
}
