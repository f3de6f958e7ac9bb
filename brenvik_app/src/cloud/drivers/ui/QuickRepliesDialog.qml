import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Drivers

// The quick replies editor: one reply on each line. Save hands the text to the page, which keeps the
// non-blank lines (and nothing when every line is blank); Cancel keeps what was there.
Item {
    id: root
    objectName: "quick-replies-dialog"
    property TeamChatPageState page: null
    // Given by the page host's dialog frame (or the page's own popup).
    property var hubPage: null
    readonly property var words: root.page ? root.page.words : ({})
    implicitHeight: column.implicitHeight + 32

    function close() {
        if (root.hubPage)
            root.hubPage.close()
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8

        Text {
            objectName: "quick-edit-title"
            Layout.fillWidth: true
            text: root.words.repliesTitle || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(3 * lines.height, Math.min(field.contentHeight, 16 * lines.height))
                                    + field.topPadding + field.bottomPadding
            FontMetrics {
                id: lines
                font: field.font
            }
            TextArea {
                id: field
                objectName: "quick-edit"
                text: root.page ? root.page.repliesText : ""
                color: Theme.colors.ink
                wrapMode: TextEdit.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                    border.color: field.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
        }
        Muted {
            objectName: "quick-edit-hint"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.words.repliesHint || ""
            size: 12
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Btn {
                objectName: "quick-edit-cancel"
                kind: "ghost"
                label: root.words.cancel || ""
                press: () => root.close()
            }
            Btn {
                objectName: "quick-edit-save"
                kind: "primary"
                label: root.words.save || ""
                press: () => {
                    if (root.page)
                        root.page.saveReplies(field.text)
                    root.close()
                }
            }
        }
    }
}
