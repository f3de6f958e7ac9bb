import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// The Google reply as it will be posted, editable: the post button answers the field's text exactly as it
// stands (empty too), anything else answers nothing. The field grows to six lines, then scrolls, and
// refuses input past maxLength.
DialogFrame {
    id: root
    property string note: ""
    property string postLabel: ""
    property string cancelLabel: ""
    property string startText: ""
    property int maxLength: 0
    objectName: "google-reply-approval"
    refuseLabel: root.cancelLabel
    refuseKey: "google-reply-cancel"
    confirmLabel: root.postLabel
    confirmKey: "google-reply-approve"
    confirm: () => {
        root.answer = field.text
        root.close()
    }

    contentItem: Column {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 8

        Muted {
            objectName: "google-reply-note"
            visible: root.note !== ""
            width: parent.width
            text: root.note
            size: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        ScrollView {
            id: scroll
            width: parent.width
            height: Math.max(2 * lines.height, Math.min(field.contentHeight, 6 * lines.height))
                    + field.topPadding + field.bottomPadding
            FontMetrics {
                id: lines
                font: field.font
            }
            TextArea {
                id: field
                // What the limit last let through: an edit past it falls back to this.
                property string admitted: root.startText
                objectName: "google-reply-draft"
                text: root.startText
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
            objectName: "google-reply-counter"
            width: parent.width
            text: DialogRules.counter(root.wording, field.length, root.maxLength)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
        }
    }
}
