import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.CallFlow

// Who answers each line and who a call can be passed to: the header, the calls panel, the canvas.
Item {
    id: root
    property QtObject model: null
    readonly property alias flow: flow
    implicitHeight: column.implicitHeight

    CallFlowModel {
        id: flow
        model: root.model
        view: root
        windowHeight: root.Window.height
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 16

        PageHead {
            Layout.fillWidth: true
            title: "Call flow"
            subtitle: "Who answers each line, and who a call can be passed to. Drag a card to move it. Drag from an orange + dot onto another card to connect them. Tap a line between cards to remove it. Zoom with the buttons, a pinch or the mouse wheel; \"Tidy up\" sets everything out neatly."
            Btn {
                objectName: "flow-setup-team"
                label: "Set up a team"
                iconName: "sparkle"
                kind: "amber"
                press: () => flow.runSetupTeam()
            }
            Btn {
                objectName: "flow-add-agent"
                label: "Add AI agent"
                iconName: "smart_toy"
                press: () => flow.runPickRole()
            }
            Btn {
                objectName: "flow-add-person"
                label: "Add person"
                iconName: "person_add"
                kind: "primary"
                press: () => flow.runAddPerson()
            }
        }

        FlowCallsPanel {
            Layout.fillWidth: true
            flow: flow
        }

        FlowCanvas {
            Layout.fillWidth: true
            Layout.preferredHeight: flow.boxHeight
            flow: flow
        }

        Muted {
            objectName: "flow-closing"
            Layout.fillWidth: true
            size: 12.5
            text: "Each agent only uses the tools, skills and documents you give it (tap a card), so it stays fast and focused. People are rung on their phone; the agent briefs them, then leaves the call to them."
        }
    }
}
