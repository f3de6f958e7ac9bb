import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Admin
import Brenvik.Modes

// The settings page of local mode: the engine UI's settings with the mode panel below them. A host may put
// one more view between the two (cloud mode's call voice).
Item {
    id: root
    property var model: null
    property Component betweenView: null
    // "en", "fa" or "faDigits": the host's wording, which the mode panel speaks too.
    property string wording: "en"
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
        Loader {
            objectName: "settings-between"
            Layout.fillWidth: true
            Layout.topMargin: 22
            active: root.betweenView !== null
            visible: active
            sourceComponent: root.betweenView
        }
        ModePanel {
            Layout.fillWidth: true
            Layout.topMargin: 22
            wording: root.wording
        }
    }
}
