import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The body of a step whose own body is not given to the flow: it saves nothing and shows only the step's
// title, so the flow's Back, Skip and Next work on every step.
ColumnLayout {
    id: root
    property var flowState: null
    spacing: 10

    SetupBodyState { flow: root.flowState }

    Muted {
        objectName: "setup-step-placeholder"
        Layout.fillWidth: true
        text: root.flowState ? root.flowState.stepTitle : ""
        size: 13
        horizontalAlignment: Text.AlignLeft
    }
}
