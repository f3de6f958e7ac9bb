import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A style's page colour with its accent square and a letter readable on it; `look` comes from the view
// model ({background, line, accent, onAccent, squareRadius}).
Rectangle {
    id: root
    property var look: ({})
    property string letter: ""
    property real size: 52
    objectName: "style-swatch"
    width: root.size
    height: root.size
    radius: 12
    color: root.look.background || "white"
    border.width: 1
    border.color: root.look.line || Theme.colors.lineColor
    Rectangle {
        anchors.centerIn: parent
        width: root.size * 0.56
        height: width
        radius: root.look.squareRadius !== undefined ? root.look.squareRadius : 10
        color: root.look.accent || Theme.amber
        Text {
            objectName: "swatch-letter"
            anchors.centerIn: parent
            visible: root.letter !== ""
            text: root.letter
            textFormat: Text.PlainText
            color: root.look.onAccent || Theme.navy
            font.family: Theme.plex
            font.pointSize: 13.52 * Theme.pt
            font.weight: Font.Bold
        }
    }
}
