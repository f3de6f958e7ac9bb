import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Harlune.Desk.EnginePages

// The status rows of the engine set-up: Thinking (for Ollama only), Hearing and Voice.
Panel {
    id: root
    property QtObject view: null
    property bool withThinking: false
    objectName: "setup-rows"
    vInset: 6
    ColumnLayout {
        spacing: 0
        SetupStatusRow {
            objectName: "thinking-row"
            visible: root.withThinking
            Layout.fillWidth: true
            label: "Thinking"
            row: root.view ? root.view.thinking : ({})
            press: key => root.view.press(key)
        }
        SetupStatusRow {
            objectName: "hearing-row"
            Layout.fillWidth: true
            label: "Hearing"
            row: root.view ? root.view.hearing : ({})
            press: key => root.view.press(key)
        }
        SetupStatusRow {
            objectName: "voice-row"
            Layout.fillWidth: true
            label: "Voice"
            row: root.view ? root.view.voice : ({})
            divider: false
            press: key => root.view.press(key)
        }
    }
}
