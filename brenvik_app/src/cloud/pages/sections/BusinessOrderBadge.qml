import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A small badge on an order: its text in the tone's ink on the tone's soft fill. Plain text only.
Rectangle {
    id: root
    property string text: ""
    // "red", "amber", "green", "blue" or "neutral".
    property string tone: "neutral"
    readonly property color ink: root.tone === "red" ? Theme.colors.redInk
                               : root.tone === "amber" ? Theme.colors.amberInk
                               : root.tone === "green" ? Theme.colors.greenInk
                               : root.tone === "blue" ? Theme.colors.blueInk : Theme.colors.inkMuted
    visible: root.text !== ""
    radius: 10
    color: root.tone === "red" ? Theme.colors.redSoft
         : root.tone === "amber" ? Theme.colors.amberSoft
         : root.tone === "green" ? Theme.colors.greenSoft
         : root.tone === "blue" ? Theme.colors.blueSoft : Theme.colors.pageBg
    implicitWidth: Math.min(label.implicitWidth + 16, 360)
    implicitHeight: label.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: root.ink
        font.family: Theme.plex
        font.pointSize: 11.5 * Theme.pt
        font.weight: Font.DemiBold
    }
}
