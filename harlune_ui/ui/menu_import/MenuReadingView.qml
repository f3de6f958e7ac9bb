import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MenuImport

// The reading under way, with its stop button.
ColumnLayout {
    id: root
    property MenuDraft draft: null
    property var w: ({})
    spacing: 12

    Text {
        objectName: "menu-progress"
        Layout.fillWidth: true
        text: root.draft ? root.draft.progress : ""
        color: Theme.colors.ink
        font.family: Theme.bricolage
        font.pointSize: 17 * Theme.pt
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    ProgressBar {
        objectName: "menu-bar"
        Layout.fillWidth: true
        indeterminate: !root.draft || root.draft.fraction <= 0
        value: root.draft ? root.draft.fraction : 0
        background: Rectangle { implicitHeight: 6; radius: 3; color: Theme.colors.lineColor }
    }
    Muted {
        Layout.fillWidth: true
        size: 12.5
        wrapMode: Text.Wrap
        text: root.w.readingTime || ""
    }
    Btn {
        objectName: "menu-cancel"
        label: root.w.stopReading || ""
        iconName: "close"
        press: function() { root.draft.cancel() }
    }
}
