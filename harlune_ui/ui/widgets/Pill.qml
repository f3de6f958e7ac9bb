import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A status chip; a lamp state ("on", "ring", "off", "err") puts a Lamp in front of the label.
Rectangle {
    id: root
    property string label: ""
    property string tone: "neutral"
    property string lampState: ""
    readonly property var look: Kit.pill(Theme.colors, root.tone)
    color: root.look.fill
    radius: 99
    border.width: root.look.bordered ? 1 : 0
    border.color: Theme.colors.lineColor
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        spacing: 6
        Lamp {
            visible: root.lampState !== ""
            lampState: root.lampState === "" ? "off" : root.lampState
        }
        Text {
            objectName: "pill-label"
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            color: root.look.ink
            font.family: Theme.plex
            font.pointSize: 11.5 * Theme.pt
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
