import QtQuick
import Harlune.Ui.Theme

// The full text of an agreement, from markdown; it can be selected, and its links do nothing.
TextEdit {
    id: root
    objectName: "agreement-text"
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.MarkdownText
    wrapMode: TextEdit.Wrap
    color: Theme.colors.ink
    selectionColor: Theme.colors.lineColor
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    height: root.contentHeight
}
