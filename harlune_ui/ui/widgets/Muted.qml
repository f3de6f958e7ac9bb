import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

Text {
    id: root
    property real size: 12.5
    property bool mono: false
    color: Theme.colors.inkMuted
    font.family: root.mono ? Theme.plexMono : Theme.plex
    font.pointSize: root.size * Theme.pt
    // Outside text shows as written, never as markup; a view that means markup says so.
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    elide: Text.ElideRight
}
