import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Brenvik.Views

// Asks for one text: the send button answers the text exactly as typed (empty too), anything else answers
// nothing. The field holds two to five lines and refuses input past maxLength.
DialogFrame {
    id: root
    property string hint: ""
    property int maxLength: 0
    property string sendLabel: ""
    property string cancelLabel: ""
    property string fieldKey: "ask-text-field"
    property string sendKey: "ask-text-send"
    objectName: "text-dialog"
    refuseLabel: root.cancelLabel
    refuseKey: "ask-text-cancel"
    confirmLabel: root.sendLabel
    confirmKey: root.sendKey
    confirm: () => {
        root.answer = field.text
        root.close()
    }
    onOpened: field.forceActiveFocus()

    contentItem: Column {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 4

        ScrollView {
            id: scroll
            width: parent.width
            height: Math.max(2 * lines.height, Math.min(field.contentHeight, 5 * lines.height))
                    + field.topPadding + field.bottomPadding
            FontMetrics {
                id: lines
                font: field.font
            }
            TextArea {
                id: field
                // What the limit last let through: an edit past it falls back to this.
                property string admitted: ""
                objectName: root.fieldKey
                placeholderText: root.hint
                placeholderTextColor: Theme.theme.inputHint
                color: Theme.colors.ink
                wrapMode: TextEdit.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                Accessible.name: root.title
                onTextChanged: {
                    if (field.text === field.admitted)
                        return
                    const kept = DialogRules.admit(field.admitted, field.text, root.maxLength)
                    if (kept !== field.text) {
                        const cursor = field.cursorPosition - (field.text.length - kept.length)
                        field.admitted = kept
                        field.text = kept
                        field.cursorPosition = Math.max(0, Math.min(cursor, kept.length))
                    } else {
                        field.admitted = kept
                    }
                }
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth
                                                    : Theme.theme.inputBorderWidth
                    border.color: field.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
        }
        Text {
            objectName: "ask-text-counter"
            width: parent.width
            visible: root.maxLength > 0
            text: DialogRules.counter(root.wording, field.length, root.maxLength)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
        }
    }
}
