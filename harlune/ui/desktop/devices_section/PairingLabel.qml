import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A heading over one part of the pairing dialog.
Text {
    Layout.fillWidth: true
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: 12.5 * Theme.pt
    font.weight: Font.DemiBold
    elide: Text.ElideRight
}
