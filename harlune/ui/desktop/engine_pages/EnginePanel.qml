import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages

// One model engine of this computer: its name with a lamp, what was found, and its one action.
Panel {
    id: root
    // {key, label, detail, running, action, actionLabel, actionTone, actionKey}
    property var engine: ({})
    property QtObject page: null
    objectName: "engine-" + root.engine.key
    borderColor: root.engine.key === "ollama" && root.engine.running ? "#22406A" : Theme.colors.lineColor

    ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "engine-label"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.engine.label
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Lamp {
                objectName: "engine-lamp"
                lampState: root.engine.running ? "on" : "off"
            }
        }
        Muted {
            objectName: "engine-detail"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.engine.detail
            elide: Text.ElideRight
        }
        Btn {
            objectName: "engine-" + root.engine.key + "-action"
            visible: root.engine.action === "button"
            kind: "primary"
            small: true
            label: root.engine.actionLabel || ""
            press: () => root.page.engineAction(root.engine.actionKey)
        }
        Pill {
            objectName: "engine-" + root.engine.key + "-pill"
            visible: root.engine.action === "pill"
            label: root.engine.actionLabel || ""
            tone: root.engine.actionTone || "neutral"
        }
    }
}
