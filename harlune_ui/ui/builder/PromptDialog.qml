import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A text prompt of one to five lines. "OK" and Enter give the text (the flow trims it); Shift+Enter starts a
// new line; "Cancel", Escape and a tap outside give nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string hint: ""
    property string initial: ""
    property string cancelLabel: ""
    property string okLabel: ""
    property var given: undefined
    objectName: "prompt-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 24
    topPadding: 14

    function answer(text) {
        root.given = text
        root.close()
    }
    Component.onCompleted: field.text = root.initial
    onOpened: {
        field.forceActiveFocus()
        field.cursorPosition = field.length
    }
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
        objectName: "prompt-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: ScrollView {
        LayoutMirroring.enabled: root.rtl
        implicitWidth: Math.min(480, (root.parent ? root.parent.width : 528) - 96)
        implicitHeight: Math.min(field.implicitHeight, 5 * fieldMetrics.height + field.topPadding + field.bottomPadding)
        FontMetrics {
            id: fieldMetrics
            font: field.font
        }
        TextArea {
            id: field
            objectName: "prompt-field"
            placeholderText: root.hint
            placeholderTextColor: Theme.theme.inputHint
            color: Theme.colors.ink
            wrapMode: TextEdit.Wrap
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            Accessible.name: root.title
            Keys.onReturnPressed: event => {
                if (event.modifiers & Qt.ShiftModifier)
                    event.accepted = false
                else
                    root.answer(field.text)
            }
            Keys.onEnterPressed: root.answer(field.text)
            background: Rectangle {
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: field.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
            }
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
                objectName: "prompt-cancel"
                label: root.cancelLabel
                press: () => root.close()
            }
            Btn {
                objectName: "prompt-ok"
                label: root.okLabel
                kind: "primary"
                press: () => root.answer(field.text)
            }
        }
    }
}
