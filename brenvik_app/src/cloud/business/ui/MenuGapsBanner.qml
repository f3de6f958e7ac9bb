import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// How many dishes still lack facts, with the way to fix them; takes no room when nothing is missing.
Panel {
    id: root
    objectName: "menu-gaps"
    property string headline: ""
    property string detail: ""
    property string fixLabel: ""
    property var onFix: null
    borderColor: Kit.btn(Theme.colors, Theme.accent, "amber", false, false, true).border
    hInset: 20
    vInset: 18
    ColumnLayout {
        spacing: 0
        Text {
            Layout.fillWidth: true
            text: root.headline
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.Bold
        }
        Muted {
            visible: root.detail !== ""
            Layout.fillWidth: true
            Layout.topMargin: 2
            text: root.detail
        }
        Btn {
            objectName: "menu-gaps-fix"
            Layout.topMargin: 10
            kind: "amber"
            iconName: "receipt_long"
            label: root.fixLabel
            press: () => { if (root.onFix) root.onFix() }
        }
    }
}
