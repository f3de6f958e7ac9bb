import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Chat

// The status line's text with the seconds since the turn began, renewed every second.
Muted {
    id: root
    property alias status: elapsed.status
    property alias since: elapsed.since
    property alias labels: elapsed.labels
    objectName: "chat-elapsed"
    text: elapsed.text
    wrapMode: Text.NoWrap

    ElapsedModel { id: elapsed }
}
