import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatHistory

// A round icon button with a tooltip.
T.AbstractButton {
    id: root
    property string iconName: ""
    property real iconSize: 20
    property real box: 40
    property string tip: ""
    property color iconColor: Theme.colors.ink
    implicitWidth: root.box
    implicitHeight: root.box
    hoverEnabled: true
    Accessible.name: root.tip
    ToolTip.visible: root.hovered && root.tip !== ""
    ToolTip.text: root.tip
    background: Rectangle {
        radius: width / 2
        color: root.hovered || root.down ? Theme.alpha(Theme.colors.ink, 0.08) : "transparent"
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            width: root.iconSize
            height: root.iconSize
            name: root.iconName
            size: root.iconSize
            color: root.iconColor
        }
    }
}
