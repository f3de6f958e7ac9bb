import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The switcher's prompt when no one is signed in: a wide button and what signing in gives.
ColumnLayout {
    id: root
    property string wording: "en"
    // False while another action runs: the button is inert.
    property bool active: true
    signal activated()
    spacing: 8

    T.Button {
        id: button
        objectName: "switch-sign-in"
        Layout.fillWidth: true
        implicitHeight: 48
        enabled: root.active
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: label.text
        onClicked: root.activated()
        background: Rectangle {
            radius: 10
            color: Theme.accent.accentBase
            border.width: button.visualFocus ? 2 : 1
            border.color: button.visualFocus ? Theme.amber : Theme.accent.accentRaised
        }
        contentItem: Text {
            id: label
            text: FrameHeaderTexts.text("signIn", root.wording)
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: 600
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
    Text {
        objectName: "switch-sign-in-caption"
        Layout.fillWidth: true
        text: FrameHeaderTexts.text("signInCaption", root.wording)
        textFormat: Text.PlainText
        color: Theme.accent.accentText
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
