import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A yes/no question: only "Yes" gives true; "Cancel", Escape and a tap outside give false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string text: ""
    property string cancelLabel: ""
    property string yesLabel: ""
    property bool given: false
    objectName: "ask-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    // The text is 440 wide, less on a narrow window.
    width: Math.min(488, (parent ? parent.width : 536) - 48)
    padding: 24

    onClosed: if (root.reply) root.reply.give(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "ask-text"
        text: root.text
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        wrapMode: Text.Wrap
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "ask-cancel"
                label: root.cancelLabel
                press: () => root.close()
            }
            Btn {
                objectName: "ask-yes"
                label: root.yesLabel
                kind: "danger"
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
