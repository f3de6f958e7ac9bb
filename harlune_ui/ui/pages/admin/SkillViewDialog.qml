import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A skill's instructions, selectable, in a scrolling box, with "Close".
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string name: ""
    property string instructions: ""
    objectName: "skill-view"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(608, (parent ? parent.width : 656) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 688) - 48)
    padding: 24
    onClosed: if (root.reply) root.reply.give(null)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "skill-view-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: root.name
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        elide: Text.ElideRight
        maximumLineCount: 2
        wrapMode: Text.Wrap
    }
    contentItem: ScrollView {
        LayoutMirroring.enabled: root.rtl
        implicitHeight: Math.min(text.implicitHeight, 420)
        TextEdit {
            id: text
            objectName: "skill-view-text"
            width: root.availableWidth
            text: root.instructions
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            wrapMode: TextEdit.Wrap
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: close.implicitHeight + 20
        Btn {
            id: close
            objectName: "skill-view-close"
            anchors.right: parent.right
            anchors.rightMargin: 20
            label: "Close"
            kind: "primary"
            press: () => root.close()
        }
    }
}
