import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

Text {
    textFormat: Text.PlainText
    color: Theme.colors.inkMuted
    font.family: Theme.plexMono
    font.pointSize: 10.5 * Theme.pt
    font.letterSpacing: 1.3
    font.capitalization: Font.AllUppercase
    elide: Text.ElideRight
    maximumLineCount: 1
}
