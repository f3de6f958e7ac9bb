import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A selectable tile of the set-up: icon, centred label, an optional muted note; the chosen tile has the
// accent border on a light accent fill.
Rectangle {
    id: root
    property string icon: ""
    property string label: ""
    property string note: ""
    property bool selected: false
    property var press: null
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: root.selected ? Theme.alpha(Theme.accent.accentPrimary, 0.12) : Theme.colors.surface
    border.width: root.selected ? 2 : 1
    border.color: root.selected ? Theme.accent.accentPrimary : Theme.colors.lineColor
    Accessible.role: Accessible.Button
    Accessible.name: root.label

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 10
        spacing: 6
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: root.icon
            size: 30
            color: root.selected ? Theme.accent.accentPrimary : Theme.colors.ink
        }
        Text {
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            font.weight: root.selected ? Font.Bold : Font.Medium
        }
        Text {
            visible: root.note !== ""
            Layout.fillWidth: true
            text: root.note
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (typeof root.press === "function") root.press()
    }
}
