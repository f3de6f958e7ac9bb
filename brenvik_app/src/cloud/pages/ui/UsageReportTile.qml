import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One figure of the usage report: the label, the value and an optional line under it in a bordered box.
Rectangle {
    id: root
    property string label: ""
    property string value: ""
    property string line: ""
    implicitHeight: tileColumn.implicitHeight + 24
    implicitWidth: 160
    radius: 10
    color: "transparent"
    border.width: 1
    border.color: Theme.colors.lineColor

    ColumnLayout {
        id: tileColumn
        x: 12
        y: 12
        width: root.width - 24
        spacing: 4
        Muted {
            objectName: root.objectName + "-label"
            Layout.fillWidth: true
            size: 12.5
            text: root.label
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: root.objectName + "-value"
            Layout.fillWidth: true
            text: root.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(19)
        }
        Muted {
            objectName: root.objectName + "-line"
            visible: root.line !== ""
            Layout.fillWidth: true
            size: 11.5
            text: root.line
            horizontalAlignment: Text.AlignLeft
        }
    }
}
