import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The page's question or text prompt, as its prompt model says.
ModalFrame {
    id: root
    required property var prompt
    shown: root.prompt.open
    dismiss: () => root.prompt.dismiss()
    cardWidth: 420
    onShownChanged: {
        field.text = ""
        if (root.shown && root.prompt.asksText)
            field.forceActiveFocus()
    }

    Text {
        objectName: "prompt-title"
        width: parent.width
        text: root.prompt.title
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 16 * Theme.pt
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Muted {
        objectName: "prompt-body"
        visible: root.prompt.body !== ""
        width: parent.width
        text: root.prompt.body
        size: 13
        horizontalAlignment: Text.AlignLeft
    }
    TextArea {
        id: field
        objectName: root.prompt.fieldKey
        visible: root.prompt.asksText
        width: parent.width
        height: Math.min(Math.max(implicitHeight, 4 * 20 + 20), 10 * 20 + 20)
        placeholderText: root.prompt.hint
        wrapMode: TextEdit.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        onTextChanged: if (root.prompt.maxLength > 0 && length > root.prompt.maxLength) remove(root.prompt.maxLength, length)
        background: Rectangle {
            color: Theme.theme.inputFill
            radius: Theme.theme.inputRadius
            border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
            border.color: field.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
        }
    }
    RowLayout {
        width: parent.width
        spacing: 8
        Item { Layout.fillWidth: true }
        Btn { objectName: "prompt-no"; label: root.prompt.noLabel; press: () => root.prompt.dismiss() }
        Btn {
            objectName: root.prompt.yesKey
            kind: root.prompt.danger ? "danger" : "primary"
            label: root.prompt.yesLabel
            press: () => root.prompt.answer(field.text)
        }
    }
}
