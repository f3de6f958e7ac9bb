import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// A text input dressed by the theme: surface fill, 1-pixel line border, 1.5 accent border when focused.
TextField {
    id: root
    color: Theme.colors.ink
    placeholderTextColor: Theme.theme.inputHint
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    background: Rectangle {
        objectName: "input-frame"
        color: Theme.theme.inputFill
        radius: Theme.theme.inputRadius
        border.width: root.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
        border.color: root.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
    }
}
