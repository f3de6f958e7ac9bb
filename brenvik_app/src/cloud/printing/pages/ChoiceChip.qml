import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// One choice of a row of choices: outlined, filled with the accent when selected.
Rectangle {
    id: root
    property string label: ""
    property bool selected: false
    property var press: null
    implicitWidth: chipText.implicitWidth + 24
    implicitHeight: chipText.implicitHeight + 12
    radius: 99
    color: root.selected ? Theme.accent.accentPrimary : Theme.colors.surface
    border.width: 1
    border.color: root.selected ? Theme.accent.accentPrimary : Theme.colors.lineColor
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.label
    Accessible.checked: root.selected

    Text {
        id: chipText
        anchors.centerIn: parent
        text: root.label
        color: root.selected ? Theme.accent.accentOnPrimary : Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: root.selected ? Font.DemiBold : Font.Normal
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (typeof root.press === "function") root.press()
    }
}
