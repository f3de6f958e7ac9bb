import QtQuick
import Harlune.Ui.Theme

// A figure's value as its own view, for the figures other screens find by key.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: 13 * Theme.pt
}
