import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A card with an amber icon, a bold title, a muted line and a switch at its end. It shows the value it is
// given and reports a toggle through `change`.
Rectangle {
    id: root
    property string icon: ""
    property string title: ""
    property string line: ""
    property bool value: false
    property var change: null
    // Anchors rather than a layout: the texts wrap to the width between the icon and the switch, and the
    // card's height follows them. A row layout here fed its own height back through the card's and
    // re-laid itself out in a loop.
    implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight) + 24
    radius: 12
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor

    Icon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        color: Theme.colors.amberInk
        size: 22
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: toggle.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: texts.width
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.bold: true
            font.pointSize: 13.5 * Theme.pt
            wrapMode: Text.Wrap
        }
        Text {
            width: texts.width
            visible: root.line !== ""
            text: root.line
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
            wrapMode: Text.Wrap
        }
    }
    KitSwitch {
        id: toggle
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        objectName: root.objectName !== "" ? root.objectName + "-switch" : "switch"
        drawScale: 0.8
        checked: root.value
        enabled: typeof root.change === "function"
        // The card shows the owner's value; a toggle only reports the wish.
        onToggled: {
            const wanted = checked
            checked = Qt.binding(() => root.value)
            root.change(wanted)
        }
    }
}
