import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud.Connectors

// The two questions of sign-up and set-up. The screen that shows them holds the values and says what a
// change does; a change action left null disables its switch.
ColumnLayout {
    id: root
    property string wording: "en"
    property bool showInAssistants: false
    property bool teamUse: false
    property var changeShow: null
    property var changeTeam: null
    spacing: 12
    LayoutMirroring.enabled: texts.rtl
    LayoutMirroring.childrenInherit: true

    ConnectorChoicesModel {
        id: texts
        locale: root.wording
    }

    ChoiceRow {
        objectName: "choice-show-in-assistants"
        Layout.fillWidth: true
        title: texts.showTitle
        subtitle: texts.showSubtitle
        value: root.showInAssistants
        change: root.changeShow
    }
    ChoiceRow {
        objectName: "choice-team-assistants"
        Layout.fillWidth: true
        title: texts.teamTitle
        subtitle: texts.teamSubtitle
        value: root.teamUse
        change: root.changeTeam
    }
    Muted {
        Layout.fillWidth: true
        text: texts.footer
        size: 12
        horizontalAlignment: Text.AlignLeft
    }
}
