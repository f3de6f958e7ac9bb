import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// One candidate of the address list: an icon by kind, the title and the line under it.
T.AbstractButton {
    id: root
    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    implicitHeight: line.implicitHeight + 16
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.title

    background: Rectangle {
        color: root.hovered || root.down ? Theme.alpha(Theme.colors.ink, 0.05) : "transparent"
    }
    contentItem: Item {
        RowLayout {
            id: line
            x: 12
            y: 8
            width: root.width - 24
            spacing: 10
            Icon {
                Layout.alignment: Qt.AlignTop
                name: root.iconName
                size: 20
                color: Theme.colors.inkMuted
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "hit-title"
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    visible: root.subtitle !== ""
                    Layout.fillWidth: true
                    text: root.subtitle
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 12 * Theme.pt
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
