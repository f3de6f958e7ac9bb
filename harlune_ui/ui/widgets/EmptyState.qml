import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A placeholder for an empty list: icon, title, text and an optional action button.
Item {
    id: root
    property string icon: "inbox"
    property string title: ""
    property string text: ""
    property Component action: null
    implicitWidth: column.implicitWidth + 40
    implicitHeight: column.implicitHeight + 72

    ColumnLayout {
        id: column
        x: 20
        y: 36
        width: root.width - 40
        spacing: 0
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: root.icon
            size: 28
            color: Theme.colors.inkMuted
        }
        Text {
            Layout.topMargin: 10
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            Layout.topMargin: 4
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 4
        }
        Loader {
            Layout.topMargin: 14
            Layout.alignment: Qt.AlignHCenter
            active: root.action !== null
            visible: active
            sourceComponent: root.action
        }
    }
}
