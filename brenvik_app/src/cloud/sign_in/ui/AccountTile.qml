import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The remembered account: its initial, "Continue as" and the address, as one button. Without an action it
// is disabled.
T.AbstractButton {
    id: root
    property string email: ""
    property string caption: "Continue as"
    // "Continue as {x}", for assistive technology.
    property string accessibleLabel: ""
    property var press: null
    enabled: typeof root.press === "function"
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(60, lines.implicitHeight + 24)
    implicitWidth: 300
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleLabel
    onClicked: root.press()
    Keys.onReturnPressed: if (root.enabled) root.press()

    background: Rectangle {
        radius: 6
        color: root.down ? Theme.alpha(Theme.colors.ink, 0.06) : Theme.colors.surface
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.colors.blueInk : Theme.colors.lineColor
        opacity: root.enabled ? 1 : 0.6
    }
    contentItem: Item {
        Rectangle {
            id: avatar
            objectName: "account-avatar"
            x: root.mirrored ? parent.width - width - 14 : 14
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 18
            color: "#10233A"
            Text {
                objectName: "account-initial"
                anchors.centerIn: parent
                text: root.email.length > 0 ? root.email.charAt(0).toUpperCase() : "?"
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.family: Theme.plex
                font.weight: Font.Bold
                font.pointSize: 15 * Theme.pt
                Accessible.ignored: true
            }
        }
        Column {
            id: lines
            anchors.verticalCenter: parent.verticalCenter
            x: root.mirrored ? 40 : avatar.x + avatar.width + 12
            width: parent.width - avatar.width - 14 - 12 - 40
            spacing: 2
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: root.caption
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: root.email
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
                font.pointSize: 15 * Theme.pt
                Accessible.ignored: true
            }
        }
        Icon {
            x: root.mirrored ? 14 : parent.width - width - 14
            anchors.verticalCenter: parent.verticalCenter
            name: root.mirrored ? "arrow_back" : "arrow_forward"
            size: 18
            color: Theme.colors.inkMuted
        }
    }
}
