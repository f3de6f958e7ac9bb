import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// One choice chip of the server kinds; `choose()` hears a tap, also on the chosen one.
T.AbstractButton {
    id: root
    property string label: ""
    property bool selected: false
    property var choose: null
    focusPolicy: Qt.StrongFocus
    implicitHeight: 32
    implicitWidth: Math.min(320, chipText.implicitWidth + 28)
    leftPadding: 14
    rightPadding: 14
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.label
    Accessible.checked: root.selected
    onClicked: if (typeof root.choose === "function") root.choose()

    background: Rectangle {
        radius: 16
        color: root.selected ? Theme.accent.accentHighlight : Theme.colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.selected ? Theme.accent.accentHighlight : Theme.colors.lineColor
    }
    contentItem: Text {
        id: chipText
        text: root.label
        textFormat: Text.PlainText
        color: root.selected ? Theme.accent.accentOnHighlight : Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: root.selected ? Font.DemiBold : Font.Normal
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }
}
