import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// One call or website step of a result: heading, speed, the conversation, where it was passed, what the
// assistant did in the app, what the website held afterwards, and the website's answer.
ColumnLayout {
    id: root
    required property var modelData
    required property int index
    readonly property var call: root.modelData
    spacing: 8

    Eyebrow {
        objectName: "test-result-heading"
        visible: text !== ""
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: root.call.heading
    }
    Muted {
        objectName: "test-result-ai-answers"
        visible: text !== ""
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: root.call.aiAnswers
    }
    Repeater {
        model: root.call.turns
        delegate: TurnBubble {
            required property var modelData
            Layout.fillWidth: true
            parts: modelData.parts
        }
    }
    Muted {
        objectName: "test-result-passed-to"
        visible: text !== ""
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: root.call.passedTo
    }
    Eyebrow {
        visible: root.call.tools.length > 0
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: "What the AI did in the app"
    }
    Repeater {
        model: root.call.tools
        delegate: Rectangle {
            id: tool
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: toolText.implicitHeight + 10
            radius: 6
            border.width: 1
            border.color: Theme.colors.lineColor
            color: tool.modelData.error ? Theme.colors.redSoft : Theme.colors.pageBg
            Block {
                id: toolText
                objectName: tool.modelData.error ? "test-result-tool-error" : "test-result-tool"
                anchors.fill: parent
                anchors.margins: 5
                text: tool.modelData.text
            }
        }
    }
    Eyebrow {
        visible: root.call.saved !== ""
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: "On the website afterwards"
    }
    Block {
        objectName: "test-result-saved"
        visible: text !== ""
        Layout.fillWidth: true
        text: root.call.saved
    }
    Block {
        objectName: "test-result-body"
        visible: text !== ""
        Layout.fillWidth: true
        text: root.call.body
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.colors.lineColor
    }

    // Selectable monospaced text, as the app's own lines and data are written.
    component Block: TextEdit {
        horizontalAlignment: TextEdit.AlignLeft
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.WrapAnywhere
        color: Theme.colors.ink
        font.family: Theme.plexMono
        font.pointSize: 11.5 * Theme.pt
    }
}
