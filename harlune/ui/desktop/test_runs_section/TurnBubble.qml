import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// One turn of a test conversation: the caller's bubbles on the right, the assistant's on the left, and a
// hand-over as the pill between the two agents' bubbles. Give `turn` and `timing`, or ready `parts`.
ColumnLayout {
    id: root
    property string turn: ""
    property var timing: null
    property var parts: TurnBubbles.parts(root.turn, root.timing)
    objectName: "turn-bubble"
    spacing: 6

    Repeater {
        model: root.parts
        delegate: Item {
            id: part
            required property var modelData
            readonly property bool isPill: part.modelData.kind === "pill"
            readonly property bool assistant: !part.isPill && part.modelData.assistant
            Layout.fillWidth: true
            implicitHeight: part.isPill ? pill.implicitHeight : box.implicitHeight

            Pill {
                id: pill
                objectName: "turn-hold-pill"
                visible: part.isPill
                anchors.horizontalCenter: parent.horizontalCenter
                tone: "blue"
                label: part.isPill ? part.modelData.label : ""
            }
            Rectangle {
                id: box
                objectName: "turn-bubble-box"
                visible: !part.isPill
                radius: 10
                color: part.assistant ? Theme.colors.amberSoft : Theme.colors.blueSoft
                width: Math.min(560, parent.width, Math.max(content.implicitWidth, 120) + 24)
                implicitHeight: content.implicitHeight + 16
                anchors.left: part.assistant ? parent.left : undefined
                anchors.right: part.assistant ? undefined : parent.right

                ColumnLayout {
                    id: content
                    anchors.fill: parent
                    anchors.margins: 8
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 3
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            objectName: "turn-label"
                            text: part.isPill ? "" : part.modelData.label
                            textFormat: Text.PlainText
                            color: part.assistant ? Theme.colors.amberInk : Theme.colors.blueInk
                            font.family: Theme.plex
                            font.pointSize: 12 * Theme.pt
                            font.weight: 700
                            Layout.alignment: Qt.AlignTop
                        }
                        Text {
                            objectName: "turn-facts"
                            visible: text !== ""
                            text: part.isPill ? "" : part.modelData.facts
                            textFormat: Text.PlainText
                            color: !part.isPill && part.modelData.slow ? Theme.colors.redInk : Theme.colors.inkMuted
                            font.family: Theme.plexMono
                            font.pointSize: 10.5 * Theme.pt
                            font.weight: !part.isPill && part.modelData.slow ? Font.Bold : Font.Normal
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                        }
                    }
                    TextEdit {
                        objectName: "turn-words"
                        Layout.fillWidth: true
                        Layout.preferredWidth: Math.min(implicitWidth, 536)
                        text: part.isPill ? "" : part.modelData.words
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                    Muted {
                        objectName: "turn-they-said"
                        visible: text !== ""
                        Layout.fillWidth: true
                        text: part.isPill ? "" : part.modelData.theySaid
                    }
                }
            }
        }
    }
}
