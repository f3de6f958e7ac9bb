import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The label of a group of buy buttons.
Text {
    Layout.fillWidth: true
    Layout.topMargin: 12
    Layout.bottomMargin: 6
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    font.weight: Font.DemiBold
}
