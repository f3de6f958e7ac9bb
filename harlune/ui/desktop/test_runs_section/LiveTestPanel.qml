import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// One card per lane of the batch that runs, with its conversation as it grows; no room at all when no
// batch runs.
ColumnLayout {
    id: root
    property QtObject model: null
    readonly property alias panel: vm
    objectName: "live-test-panel"
    spacing: 12

    LiveTestPanelModel {
        id: vm
        model: root.model
    }

    Repeater {
        model: vm.cards
        delegate: LiveTestCard {
            required property var modelData
            Layout.fillWidth: true
            card: modelData
        }
    }
}
