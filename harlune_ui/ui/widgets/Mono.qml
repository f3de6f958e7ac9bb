import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

Text {
    id: root
    property real size: 13
    color: Theme.colors.ink
    font.family: Theme.plexMono
    font.pointSize: root.size * Theme.pt
    textFormat: Text.PlainText
    elide: Text.ElideRight
}
