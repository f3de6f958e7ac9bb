import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// How an own-number line's sign-in stands, red when it failed.
Text {
    property var view: ({})
    objectName: "sip-status"
    text: view.sipText || ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight
    color: view.sipFailed ? "#E5484D" : Theme.colors.inkMuted
    font.family: Theme.plex
    font.pointSize: 12 * Theme.pt
}
