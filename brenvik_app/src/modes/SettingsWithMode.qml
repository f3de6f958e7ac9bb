import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Admin
import Brenvik.Modes

// The settings page of local mode: the engine UI's settings with the mode panel below them.
Item {
    id: root
    property var model: null
    objectName: "settings-with-mode"
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        SettingsPage {
            Layout.fillWidth: true
            model: root.model
        }
        ModePanel {
            Layout.fillWidth: true
            Layout.topMargin: 22
        }
    }
}
