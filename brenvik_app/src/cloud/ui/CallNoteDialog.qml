import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A call passed to this person: its title, the caller's note as text to select and copy, and one button
// that closes it.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string note: ""
    property string okLabel: "OK"
    objectName: "call-note-dialog"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    padding: 24
    onClosed: if (root.reply) root.reply.give(true)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: Column {
        width: root.availableWidth
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 14

        Text {
            objectName: "call-note-title"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
        TextEdit {
            objectName: "call-note-text"
            width: parent.width
            text: root.note
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
        }
        Btn {
            objectName: "call-note-ok"
            anchors.right: parent.right
            label: root.okLabel
            press: () => root.close()
        }
    }
}
