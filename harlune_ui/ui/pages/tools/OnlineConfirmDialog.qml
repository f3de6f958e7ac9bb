import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The question before an app's tools go on the internet: "Put online" gives true; "Cancel", Escape and a
// tap outside give false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string text: ""
    property bool given: false
    objectName: "online-confirm-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(528, (parent ? parent.width : 576) - 48)
    padding: 24

    onClosed: if (root.reply) root.reply.give(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "online-confirm-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Muted {
        LayoutMirroring.enabled: root.rtl
        objectName: "online-confirm-text"
        width: 480
        horizontalAlignment: Text.AlignLeft
        text: root.text
        size: 12.5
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
                objectName: "online-cancel"
                label: "Cancel"
                press: () => root.close()
            }
            Btn {
                objectName: "online-confirm"
                label: "Put online"
                kind: "primary"
                focus: true
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
