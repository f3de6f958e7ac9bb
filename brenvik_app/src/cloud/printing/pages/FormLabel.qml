import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// The heading of one field of a form.
Text {
    width: parent ? parent.width : implicitWidth
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    font.weight: Font.DemiBold
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
}
