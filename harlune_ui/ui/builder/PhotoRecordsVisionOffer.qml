import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// "Let your AI read pictures": only "Download" gives true; "Not now", Escape and a tap outside give false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string text: ""
    property string notNowLabel: ""
    property string downloadLabel: ""
    property bool given: false
    objectName: "vision-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 24
    topPadding: 14
    width: Math.min(440 + 48, (root.parent ? root.parent.width : 536) - 48)

    onClosed: if (root.reply) root.reply.give(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "vision-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "vision-text"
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
                objectName: "vision-not-now"
                label: root.notNowLabel
                press: () => root.close()
            }
            Btn {
                objectName: "vision-download"
                label: root.downloadLabel
                kind: "primary"
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
