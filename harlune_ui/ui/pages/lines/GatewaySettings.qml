import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// What the owner types into the landline gateway's own web page; each value can be selected and copied.
Rectangle {
    id: root
    property var rows: []
    property string heading: ""
    property string note: ""
    objectName: "gateway-settings"
    color: Theme.colors.pageBg
    border.width: 1
    border.color: Theme.colors.lineColor
    radius: 8
    implicitHeight: column.implicitHeight + 24
    implicitWidth: 320

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: root.heading
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.Bold
        }
        Repeater {
            model: root.rows
            RowLayout {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 8
                Muted {
                    Layout.preferredWidth: 130
                    Layout.alignment: Qt.AlignTop
                    text: modelData.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                TextEdit {
                    objectName: "gateway-value-" + index
                    Layout.fillWidth: true
                    text: modelData.value
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    color: Theme.colors.ink
                    font.family: Theme.plexMono
                    font.pointSize: 12.5 * Theme.pt
                }
            }
        }
        Muted {
            Layout.fillWidth: true
            text: root.note
            wrapMode: Text.Wrap
        }
    }
}
