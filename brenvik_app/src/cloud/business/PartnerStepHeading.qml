import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme

// A section heading inside an onboarding step.
Text {
    Layout.fillWidth: true
    Layout.bottomMargin: 12
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
    color: Theme.colors.ink
    font.family: Theme.plex
    font.pointSize: 15 * Theme.pt
    font.weight: Font.DemiBold
}
