import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The ready-made card styles as choice chips in one row that wraps.
Flow {
    id: root
    property QrDesignerState designer: null
    property string family: Theme.plex
    spacing: 8

    Repeater {
        model: root.designer ? root.designer.styleChips : []
        delegate: AbstractButton {
            id: chip
            required property var modelData
            objectName: modelData.key
            checkable: false
            checked: modelData.selected
            enabled: modelData.enabled
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.name
            Accessible.checked: modelData.selected
            implicitHeight: 36
            implicitWidth: chipRow.implicitWidth + 28
            onClicked: root.designer.chooseStyle(modelData.id)
            background: Rectangle {
                radius: 18
                color: chip.checked ? Theme.colors.greenSoft : Theme.colors.surface
                border.width: chip.checked ? 1.5 : 1
                border.color: chip.checked ? Theme.colors.greenInk : Theme.colors.lineColor
                opacity: chip.enabled ? 1 : 0.6
            }
            contentItem: Item {
                RowLayout {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 8
                    Rectangle {
                        width: 12
                        height: 12
                        radius: 6
                        color: modelData.colour
                    }
                    Text {
                        text: modelData.name
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: root.family
                        font.pointSize: 13 * Theme.pt
                        font.weight: chip.checked ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }
}
