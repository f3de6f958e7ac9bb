import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// An idea of the empty chat: a bordered card with an icon that puts its text into a question when tapped.
T.AbstractButton {
    id: root
    property string iconName: ""
    implicitWidth: 260
    implicitHeight: Math.max(56, row.implicitHeight + 24)
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    background: Rectangle {
        radius: 12
        color: root.hovered ? Theme.colors.pageBg : Theme.colors.surface
        border.width: 1
        border.color: root.activeFocus ? Theme.accent.accentFocus : Theme.colors.lineColor
    }
    contentItem: RowLayout {
        id: row
        spacing: 10
        Rectangle {
            Layout.leftMargin: 12
            implicitWidth: 30
            implicitHeight: 30
            radius: 8
            color: Theme.accent.accentHighlight
            Icon {
                anchors.centerIn: parent
                name: root.iconName
                size: 17
                color: Theme.accent.accentOnHighlight
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.rightMargin: 12
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
    }
}
