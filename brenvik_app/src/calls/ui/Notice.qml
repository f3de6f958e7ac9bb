import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// The line's notice about the call, in an amber box; announced by screen readers when it changes.
Rectangle {
    id: root
    objectName: "call-notice"
    property string text: ""
    readonly property color amber: "#F2A93B"

    implicitWidth: 14 + 18 + 8 + label.implicitWidth + 14
    implicitHeight: Math.max(18, label.height) + 20
    radius: 12
    color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.16)
    border.width: 1
    border.color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.55)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.text

    Icon {
        id: timerIcon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "timer"
        size: 18
        color: root.amber
    }
    Text {
        id: label
        anchors.left: timerIcon.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - 14 - 18 - 8 - 14)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: "white"
        font.family: Theme.plex
        font.pointSize: 14.5 * Theme.pt
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
}
