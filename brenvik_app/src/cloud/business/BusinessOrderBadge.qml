import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// A small label on an order: the kit's pill colours for the tone in a box of corner radius 12, its label
// in local digits. Plain text only.
Rectangle {
    id: root
    property string label: ""
    // "neutral", "green", "amber", "red" or "blue".
    property string tone: "neutral"
    property string wording: "en"
    readonly property var look: Kit.pill(Theme.colors, root.tone)
    visible: root.label !== ""
    radius: 12
    color: root.look.fill
    border.width: root.look.bordered ? 1 : 0
    border.color: Theme.colors.lineColor
    implicitWidth: Math.min(text.implicitWidth + 16, 360)
    implicitHeight: text.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text.text

    Text {
        id: text
        objectName: "order-badge-label"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        text: BusinessOrderWords.localDigits(root.wording, root.label)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.look.ink
        font.family: Theme.plex
        font.pointSize: 11.5 * Theme.pt
        font.weight: Font.DemiBold
    }
}
