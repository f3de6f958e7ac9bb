import QtQuick
import Harlune.Ui.Theme

// A section heading in the small title style, with a little room below it.
Text {
    textFormat: Text.PlainText
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: 14 * Theme.pt
    font.weight: Font.Medium
    wrapMode: Text.Wrap
    // Set, so right-to-left layouts mirror it.
    horizontalAlignment: Text.AlignLeft
    bottomPadding: 4
}
