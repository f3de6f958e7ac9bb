import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatHistory

// Asks for a chat's new title. Rename and Enter answer the field's text; Cancel, Escape and a tap outside
// answer nothing.
Dialog {
    id: root
    property var labels
    property bool rtl: false
    property var given: undefined
    signal answered(var text)
    objectName: "rename-conversation-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    padding: 24
    topPadding: 16

    function openWith(title) {
        field.text = title
        root.given = undefined
        root.open()
    }
    function answer(text) {
        root.given = text
        root.close()
    }
    onOpened: {
        field.forceActiveFocus()
        field.selectAll()
    }
    onClosed: root.answered(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "rename-conversation-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: root.labels ? root.labels.renameChat : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        elide: Text.ElideRight
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 6
        Text {
            text: root.labels ? root.labels.name : ""
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
        }
        TextInputField {
            id: field
            objectName: "rename-conversation-field"
            Layout.fillWidth: true
            Accessible.name: root.labels ? root.labels.name : ""
            onAccepted: root.answer(field.text)
        }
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
                objectName: "rename-conversation-cancel"
                label: root.labels ? root.labels.cancel : ""
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: "rename-conversation-yes"
                label: root.labels ? root.labels.rename : ""
                kind: "primary"
                press: () => root.answer(field.text)
            }
        }
    }
}
