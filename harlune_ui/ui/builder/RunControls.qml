import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// Run, Resume, Pause and Stop for one app: `controls` comes from the view model, `act` runs an action.
Row {
    id: root
    property var controls: []
    property var act: null
    spacing: 6
    Repeater {
        model: root.controls
        Btn {
            required property var modelData
            objectName: "run-" + modelData.action
            label: modelData.label
            kind: modelData.kind
            iconName: modelData.icon
            small: true
            press: typeof root.act === "function" ? () => root.act(modelData.action) : null
        }
    }
}
