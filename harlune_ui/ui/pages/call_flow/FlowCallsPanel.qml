import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// How many calls run at the same time, within the plan's cap.
Panel {
    id: root
    property QtObject flow: null

    RowLayout {
        spacing: 12
        Icon {
            name: "call_split"
            color: Theme.amber
            size: 22
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: "Calls at the same time"
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Muted {
                objectName: "flow-calls-text"
                Layout.fillWidth: true
                size: 12
                text: root.flow ? root.flow.callsText : ""
            }
        }
        FlowIconButton {
            objectName: "flow-minus"
            iconName: "remove"
            tip: "Fewer calls at the same time"
            enabled: root.flow && root.flow.minusEnabled
            onClicked: root.flow.minus()
        }
        Text {
            objectName: "flow-max"
            text: root.flow ? String(root.flow.shownMax) : ""
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 18 * Theme.pt
            font.weight: Font.DemiBold
        }
        Item {
            implicitWidth: plus.implicitWidth
            implicitHeight: plus.implicitHeight
            // A disabled button hears no hover: the tip lives on this holder.
            HoverHandler { id: plusHover }
            ToolTip.visible: plusHover.hovered && root.flow && root.flow.plusTip !== ""
            ToolTip.text: root.flow ? root.flow.plusTip : ""
            FlowIconButton {
                id: plus
                objectName: "flow-plus"
                iconName: "add"
                tip: "More calls at the same time"
                enabled: root.flow && root.flow.plusEnabled
                onClicked: root.flow.plus()
            }
        }
    }
}
