import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Asks before signing out. Only "Sign out" answers yes; Cancel, Escape and a tap outside answer no.
Dialog {
    id: root
    property QtObject shell: null
    property bool confirmed: false
    objectName: "sign-out-dialog"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    padding: 24
    topPadding: 20
    onAboutToShow: root.confirmed = false
    onClosed: {
        if (root.shell)
            root.shell.answerSignOut(root.confirmed)
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        objectName: "sign-out-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: "Sign out?"
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        elide: Text.ElideRight
    }
    contentItem: Text {
        text: "You can sign in again at any time."
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
        wrapMode: Text.Wrap
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "cancel-sign-out"
                label: "Cancel"
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: "confirm-sign-out"
                label: "Sign out"
                kind: "primary"
                press: () => {
                    root.confirmed = true
                    root.close()
                }
            }
        }
    }
}
