import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// The scenario one lane is playing: what is tested, the run's progress, what the caller wants, the
// conversation so far and what the assistant did in the app.
Panel {
    id: root
    property var card: ({})
    objectName: "live-test-card"
    borderColor: Theme.colors.blueInk

    ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Spinner {
                size: 16
                color: Theme.colors.blueInk
            }
            Text {
                objectName: "live-test-title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.card.title || ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(18)
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
            Pill {
                objectName: "live-test-progress"
                tone: "blue"
                label: root.card.pill || ""
            }
        }
        Muted {
            objectName: "live-test-meta"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            mono: true
            text: root.card.meta || ""
        }
        Muted {
            objectName: "live-test-goal"
            visible: text !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.card.goal || ""
        }
        Repeater {
            model: root.card.turns || []
            delegate: TurnBubble {
                required property var modelData
                Layout.fillWidth: true
                parts: modelData.parts
            }
        }
        Eyebrow {
            visible: (root.card.tools || []).length > 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: "What the AI did in the app"
        }
        Repeater {
            model: root.card.tools || []
            delegate: TextEdit {
                required property var modelData
                objectName: modelData.error ? "live-test-tool-error" : "live-test-tool"
                Layout.fillWidth: true
                horizontalAlignment: TextEdit.AlignLeft
                text: modelData.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: modelData.error ? Theme.colors.redInk : Theme.colors.inkMuted
                font.family: Theme.plexMono
                font.pointSize: 11.5 * Theme.pt
            }
        }
    }
}
