import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A plain alert: the text, selectable, and "OK".
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string text: ""
    objectName: "text-alert"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(488, (parent ? parent.width : 536) - 48)
    padding: 24
    onClosed: if (root.reply) root.reply.give(null)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: TextEdit {
        LayoutMirroring.enabled: root.rtl
        objectName: "text-alert-text"
        text: root.text
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        wrapMode: TextEdit.Wrap
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: ok.implicitHeight + 20
        Btn {
            id: ok
            objectName: "text-alert-ok"
            anchors.right: parent.right
            anchors.rightMargin: 20
            label: "OK"
            kind: "primary"
            press: () => root.close()
        }
    }
}
