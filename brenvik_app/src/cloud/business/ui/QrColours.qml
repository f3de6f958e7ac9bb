import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "Brand colour": the website's colour, the named palette and the current colour as round swatches, and
// the name of the colour chosen.
ColumnLayout {
    id: root
    property QrDesignerState designer: null
    property string family: Theme.plex
    spacing: 8

    Text {
        text: root.designer ? root.designer.words.brandColour : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 13.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.designer ? root.designer.swatches : []
            delegate: AbstractButton {
                id: swatch
                required property var modelData
                objectName: modelData.key
                width: 34
                height: 34
                enabled: root.designer && !root.designer.busy
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.name
                Accessible.checked: modelData.selected
                ToolTip.visible: swatch.hovered
                ToolTip.text: modelData.name
                onClicked: root.designer.pickColour(modelData.value)
                background: Rectangle {
                    radius: 17
                    color: modelData.fill !== "" ? modelData.fill : "transparent"
                    border.width: modelData.selected ? 3 : 0.5
                    border.color: modelData.selected ? Theme.colors.ink : Theme.colors.lineColor
                }
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        visible: modelData.icon !== ""
                        name: modelData.icon
                        size: 18
                        color: modelData.fill !== "" ? "#FFFFFF" : Theme.colors.inkMuted
                    }
                }
            }
        }
    }
    Text {
        objectName: "qr-colour-name"
        Layout.fillWidth: true
        text: root.designer ? root.designer.colourName : ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.inkMuted
        font.family: root.family
        font.pointSize: 12 * Theme.pt
    }
}
