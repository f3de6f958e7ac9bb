import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The AI answering row of the side menu: a lamp, what the AI does, and a switch when the person may change
// it. Without `change` the row only shows the state.
T.AbstractButton {
    id: root
    // The AI answers calls.
    property bool on: false
    // Called with the new value; null when the person may not change it.
    property var change: null
    property string wording: "en"
    readonly property bool changeable: typeof root.change === "function"
    readonly property color green: "#5BE39A"

    objectName: "frame-answering"
    enabled: root.changeable
    hoverEnabled: true
    focusPolicy: root.changeable ? Qt.StrongFocus : Qt.NoFocus
    leftPadding: 12
    rightPadding: 12
    implicitHeight: Math.max(44, line.implicitHeight)
    Accessible.role: Accessible.CheckBox
    Accessible.name: FrameHeaderTexts.text(root.on ? "answeringOn" : "answeringOffLabel", root.wording)
    Accessible.checkable: root.changeable
    Accessible.checked: root.on

    onClicked: {
        if (root.changeable)
            root.change(!root.on);
    }

    background: Rectangle {
        radius: 6
        color: root.changeable && root.hovered ? Theme.accent.accentRaised : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.amber
    }

    contentItem: RowLayout {
        id: line
        spacing: 12
        Item {
            objectName: "frame-answering-lamp"
            Layout.preferredWidth: 19
            Layout.preferredHeight: 19
            // The glow: the same green, fading outwards.
            Repeater {
                model: root.on ? 4 : 0
                Rectangle {
                    required property int index
                    anchors.centerIn: parent
                    width: 12 + 2 * index
                    height: width
                    radius: width / 2
                    color: Qt.rgba(0x5B / 255, 0xE3 / 255, 0x9A / 255, 0.55 / (2 + index))
                }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                color: root.on ? root.green
                               : Qt.rgba(Theme.accent.accentMuted.r, Theme.accent.accentMuted.g,
                                         Theme.accent.accentMuted.b, 0.6)
            }
        }
        Text {
            objectName: "frame-answering-label"
            Layout.fillWidth: true
            text: FrameHeaderTexts.text(root.on ? "answeringOn" : "answeringOff", root.wording)
            textFormat: Text.PlainText
            color: root.on ? root.green : Theme.accent.accentText
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: root.on ? 600 : 400
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitSwitch {
            objectName: "frame-answering-switch"
            visible: root.changeable
            drawScale: 0.72
            checkable: false
            focusPolicy: Qt.NoFocus
            checked: root.on
            onClicked: {
                if (root.changeable)
                    root.change(!root.on);
            }
        }
    }
}
