import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages

// One row of the engine set-up: what it is about, a lamp and title, the detail, a running download's meter,
// and the buttons that fix what is missing. `row` is the view model's map for it.
ColumnLayout {
    id: root
    property string label: ""
    property var row: ({})
    property var press: null
    property bool divider: true
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 14
        Muted {
            objectName: root.objectName + "-label"
            Layout.preferredWidth: 78
            Layout.alignment: Qt.AlignTop
            text: root.label
            maximumLineCount: 1
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Lamp {
                    objectName: root.objectName + "-lamp"
                    lampState: root.row.lamp || "off"
                }
                Text {
                    objectName: root.objectName + "-title"
                    Layout.fillWidth: true
                    text: root.row.title || ""
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Muted {
                objectName: root.objectName + "-detail"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.row.detail || ""
                maximumLineCount: 3
            }
            RowLayout {
                objectName: root.objectName + "-download"
                visible: root.row.downloading === true
                Layout.fillWidth: true
                spacing: 8
                Meter {
                    objectName: root.objectName + "-meter"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 260
                    fill: Theme.amber
                    value: root.row.fraction || 0
                }
                Mono {
                    objectName: root.objectName + "-percent"
                    size: 12
                    text: root.row.percent || ""
                }
            }
        }
        Repeater {
            model: root.row.buttons || []
            Btn {
                required property var modelData
                objectName: modelData.key
                Layout.alignment: Qt.AlignTop
                small: true
                kind: modelData.kind
                iconName: modelData.icon
                label: modelData.label
                press: modelData.enabled ? () => root.press(modelData.key) : null
            }
        }
    }
    Rectangle {
        visible: root.divider
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.colors.lineColor
    }
}
