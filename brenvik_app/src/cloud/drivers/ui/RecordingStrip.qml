import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Drivers

// What stands in place of the text field while a voice note records: the running time, the hint of what
// letting go will do, and while locked the Delete and Send buttons.
Rectangle {
    id: root
    // The page's HoldToRecordController.
    property HoldToRecordController controller: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property var words: VoiceNoteWords.words(root.wording)
    readonly property string phase: root.controller ? root.controller.phaseName : "idle"
    readonly property bool cancelling: root.phase === "cancelling"
    readonly property bool nearLimit: root.controller ? root.controller.nearLimit : false
    readonly property color red: "#E5484D"

    objectName: "chat-recording"
    visible: root.phase !== "idle"
    implicitHeight: Math.max(52, row.implicitHeight + 12)
    implicitWidth: row.implicitWidth + 24
    radius: 12
    color: root.cancelling ? Qt.rgba(Theme.colors.inkMuted.r, Theme.colors.inkMuted.g, Theme.colors.inkMuted.b, 0.14)
                           : Qt.rgba(0.898, 0.282, 0.302, 0.12)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        spacing: 10

        Item {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            Icon {
                objectName: "chat-recording-bin"
                anchors.centerIn: parent
                visible: root.cancelling
                name: "delete"
                size: 22
                color: Theme.colors.inkMuted
            }
            Rectangle {
                objectName: "chat-recording-dot"
                anchors.centerIn: parent
                visible: !root.cancelling
                width: 12
                height: 12
                radius: 6
                color: root.red
            }
        }

        // Each character in a cell as wide as the widest digit, so the time does not jitter as it runs.
        Item {
            id: time
            objectName: "chat-recording-time"
            readonly property string text: root.controller
                ? VoiceNoteWords.time(root.controller.elapsedMs, root.wording) : ""
            Layout.preferredWidth: figures.implicitWidth
            Layout.preferredHeight: figures.implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: time.text
            TextMetrics {
                id: widest
                font: digitFont.font
                text: root.wording === "en" ? "0" : "\u06F0"
            }
            Text {
                id: digitFont
                visible: false
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.DemiBold
            }
            Row {
                id: figures
                // Minutes first in either reading direction.
                LayoutMirroring.enabled: false
                Repeater {
                    model: time.text.length
                    Text {
                        required property int index
                        readonly property string glyph: time.text.charAt(index)
                        width: glyph === ":" ? implicitWidth : Math.max(implicitWidth, widest.advanceWidth)
                        horizontalAlignment: Text.AlignHCenter
                        text: glyph
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font: digitFont.font
                    }
                }
            }
        }

        Text {
            objectName: "chat-recording-hint"
            Layout.fillWidth: true
            text: root.controller
                ? VoiceNoteWords.hint(root.phase, root.nearLimit, root.controller.longestMs, root.wording) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            horizontalAlignment: Text.AlignLeft
            color: root.nearLimit ? root.red : Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }

        T.AbstractButton {
            id: deleteButton
            objectName: "chat-recording-delete"
            visible: root.phase === "locked"
            implicitWidth: 40
            implicitHeight: 40
            Accessible.name: root.words["delete"] || ""
            onClicked: root.controller.finish(false)
            background: Rectangle {
                radius: 20
                color: deleteButton.down ? Qt.rgba(0, 0, 0, 0.08) : "transparent"
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "delete"
                    size: 22
                    color: Theme.colors.inkMuted
                }
            }
        }

        T.AbstractButton {
            id: sendButton
            objectName: "chat-recording-send"
            visible: root.phase === "locked"
            implicitWidth: 40
            implicitHeight: 40
            Accessible.name: root.words.send || ""
            onClicked: root.controller.finish(true)
            background: Rectangle {
                radius: 20
                color: root.red
                opacity: sendButton.down ? 0.85 : 1
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "arrow_up"
                    size: 22
                    color: "#FFFFFF"
                }
            }
        }
    }
}
