import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// Label and value rows, each keyed: [{key, label, value}], labels in a column 130 wide.
ColumnLayout {
    id: root
    property var rows: []
    spacing: 0
    Repeater {
        model: root.rows
        RowLayout {
            required property var modelData
            objectName: modelData.key
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 0
            Muted {
                Layout.preferredWidth: 130
                Layout.maximumWidth: 130
                Layout.alignment: Qt.AlignTop
                size: 13
                text: modelData.label
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            Text {
                objectName: modelData.key + "-value"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: modelData.value
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
        }
    }
}
