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
    // Two bars, each always of one kind: the Basic style's bar that turns between the kinds drops the
    // nodes of the kind it leaves without freeing them.
    readonly property bool measured: !!root.draft && root.draft.fraction > 0
    component Bar: ProgressBar {
        Layout.fillWidth: true
        background: Rectangle { implicitHeight: 6; radius: 3; color: Theme.colors.lineColor }
    }
    Bar {
        objectName: "menu-bar-waiting"
        visible: !root.measured
        indeterminate: true
    }
    Bar {
        objectName: "menu-bar"
        visible: root.measured
        value: root.measured ? root.draft.fraction : 0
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
