import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A full-width tonal button at least 56 high: the title bold and centred, the subtitle under it. Without an
// action it is disabled.
T.AbstractButton {
    id: root
    property string title: ""
    property string subtitle: ""
    property var press: null
    enabled: typeof root.press === "function"
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(56, texts.implicitHeight + 16)
    Accessible.name: root.title
    onClicked: root.press()

    background: Rectangle {
        radius: 8
        color: Theme.alpha(Theme.accent.accentPrimary, root.enabled ? (root.down ? 0.22 : 0.14) : 0.06)
    }
    contentItem: Item {
        Column {
            id: texts
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 2
            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: root.enabled ? Theme.colors.ink : Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.Bold
            }
            Text {
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
            }
        }
    }
}
