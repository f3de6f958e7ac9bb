import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// Figure boxes: four to a wrapping line from 600 points on, else in pairs of equal height.
Item {
    id: root
    property var boxes: []
    readonly property bool wide: root.width >= 600
    readonly property real cell: root.wide ? (root.width - 30) / 4 : (root.width - 10) / 2
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        width: root.width
        spacing: 10
        Repeater {
            model: root.boxes
            Rectangle {
                required property var modelData
                objectName: modelData.key || ""
                width: root.cell
                implicitHeight: box.implicitHeight + 20
                radius: 10
                color: "transparent"
                border.color: Theme.colors.lineColor
                ColumnLayout {
                    id: box
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 2
                    Muted {
                        Layout.fillWidth: true
                        size: 12
                        wrapMode: Text.Wrap
                        text: modelData.label
                    }
                    Text {
                        objectName: (modelData.key || "") + "-value"
                        Layout.fillWidth: true
                        text: modelData.value
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.pixelSize: 17
                        font.weight: 700
                    }
                }
            }
        }
    }
}
