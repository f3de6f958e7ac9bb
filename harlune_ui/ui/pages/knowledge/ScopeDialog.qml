import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Asks who the assistant may use new documents for: choosing an option gives its value; Escape and a tap
// outside give nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property var options: []
    property var given: null
    objectName: "scope-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 488) - 48)
    padding: 12
    topPadding: 8

    onClosed: if (root.reply) root.reply.give(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "scope-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        bottomPadding: 4
        horizontalAlignment: Text.AlignLeft
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 2
        Repeater {
            model: root.options
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                objectName: "scope-" + modelData.value
                Layout.fillWidth: true
                focus: index === 0
                Accessible.name: modelData.label
                onClicked: {
                    root.given = modelData.value
                    root.close()
                }
                contentItem: Text {
                    text: modelData.label
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
                background: Rectangle {
                    radius: 8
                    color: parent.hovered || parent.visualFocus ? Theme.colors.pageBg : "transparent"
                }
            }
        }
    }
}
