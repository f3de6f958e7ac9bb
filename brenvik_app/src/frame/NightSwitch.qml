import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The night switch beside the brand: a moon or a sun and a switch; a tap anywhere on it toggles.
T.AbstractButton {
    id: root
    // The dark appearance is in use.
    property bool on: false
    // Switches the appearance.
    property var toggle: null
    property string wording: "en"
    readonly property string tooltip: FrameHeaderTexts.text(root.on ? "nightOn" : "nightOff", root.wording)

    objectName: "frame-night"
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 4
    implicitWidth: Math.max(44, leftPadding + rightPadding + pair.implicitWidth)
    implicitHeight: Math.max(44, topPadding + bottomPadding + pair.implicitHeight)
    Accessible.role: Accessible.CheckBox
    Accessible.name: FrameHeaderTexts.text("night", root.wording)
    Accessible.checkable: true
    Accessible.checked: root.on
    ToolTip.visible: root.hovered
    ToolTip.text: root.tooltip

    function flip() {
        if (typeof root.toggle === "function")
            root.toggle();
    }
    onClicked: root.flip()

    background: Rectangle {
        radius: 6
        color: root.hovered ? Theme.accent.accentRaised : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.amber
    }

    contentItem: RowLayout {
        id: pair
        spacing: 6
        Icon {
            objectName: "frame-night-icon"
            name: root.on ? "dark_mode" : "frame_light_mode"
            size: 18
            color: Theme.accent.accentText
        }
        KitSwitch {
            objectName: "frame-night-switch"
            drawScale: 30 / 32
            checkable: false
            focusPolicy: Qt.NoFocus
            checked: root.on
            onClicked: root.flip()
        }
    }
}
