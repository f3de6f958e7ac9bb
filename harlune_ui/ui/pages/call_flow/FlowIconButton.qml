import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A square icon button with its tooltip, which is also its name for screen readers.
T.AbstractButton {
    id: root
    property string iconName: ""
    property string tip: ""
    implicitWidth: 34
    implicitHeight: 34
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.tip
    ToolTip.visible: root.hovered && root.tip !== ""
    ToolTip.text: root.tip
    background: Rectangle {
        radius: 6
        color: Theme.colors.surface
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.accent.accentFocus : Theme.colors.lineColor
        opacity: root.enabled ? 1 : 0.45
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: root.iconName
            size: 19
            color: Theme.colors.ink
            opacity: root.enabled ? 1 : 0.45
        }
    }
}
