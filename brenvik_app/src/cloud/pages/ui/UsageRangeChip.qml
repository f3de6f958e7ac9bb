import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// One period choice of the usage report: outlined, filled with the accent when chosen; an optional icon
// before the label.
Rectangle {
    id: root
    property string label: ""
    property string iconName: ""
    property bool selected: false
    property var press: null
    implicitWidth: chipRow.implicitWidth + 24
    implicitHeight: Math.max(chipRow.implicitHeight, 18) + 12
    radius: 99
    color: root.selected ? Theme.accent.accentPrimary : Theme.colors.surface
    border.width: 1
    border.color: root.selected ? Theme.accent.accentPrimary : Theme.colors.lineColor
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.label
    Accessible.checked: root.selected

    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: 6
        Icon {
            visible: root.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 16
            color: root.selected ? Theme.accent.accentOnPrimary : Theme.colors.ink
        }
        Text {
            objectName: "chip-label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: root.selected ? Theme.accent.accentOnPrimary : Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: root.selected ? Font.DemiBold : Font.Normal
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (typeof root.press === "function") root.press()
    }
}
