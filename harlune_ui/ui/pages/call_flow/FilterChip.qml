import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A chip that is on or off; `toggle(on)` hears the new state. The label is outside text: plain, elided.
T.AbstractButton {
    id: root
    property string label: ""
    property string tip: ""
    property bool selected: false
    property var toggle: null
    checkable: true
    checked: root.selected
    focusPolicy: Qt.StrongFocus
    implicitHeight: 32
    implicitWidth: Math.min(320, chipText.implicitWidth + 28)
    leftPadding: 14
    rightPadding: 14
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.label
    Accessible.checked: root.selected
    onClicked: {
        const on = !root.selected
        root.checked = Qt.binding(() => root.selected)
        if (typeof root.toggle === "function")
            root.toggle(on)
    }
    ToolTip.visible: root.tip !== "" && root.hovered
    ToolTip.text: root.tip
    ToolTip.delay: 600

    background: Rectangle {
        radius: 16
        color: root.selected ? Theme.accent.accentHighlight : Theme.colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.selected ? Theme.accent.accentHighlight : Theme.colors.lineColor
    }
    contentItem: Text {
        id: chipText
        text: root.label
        textFormat: Text.PlainText
        color: root.selected ? Theme.accent.accentOnHighlight : Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }
}
