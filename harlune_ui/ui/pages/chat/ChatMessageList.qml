import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Chat

// The chat's messages: a tool note for each tool row, a bubble for every other. It stays at the end while it
// grows unless the owner scrolled up to read.
ListView {
    id: root
    property var messages: null
    property var labels: ({})
    property bool wide: true
    // Kept true while the end is in view, so new rows and streamed text keep it there.
    property bool following: true
    objectName: "chat-messages"
    model: root.messages
    clip: true
    spacing: 0
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    function scrollToEnd() {
        root.following = true
        Qt.callLater(root.positionViewAtEnd)
    }

    onMovementEnded: root.following = root.atYEnd
    onCountChanged: if (root.following) Qt.callLater(root.positionViewAtEnd)
    onContentHeightChanged: if (root.following && !root.moving) Qt.callLater(root.positionViewAtEnd)

    delegate: Item {
        id: row
        required property int index
        // The row's texts are read from the model where they are needed: a streamed answer changes them with
        // each piece, and a script property holding one counts towards the script engine's next collection.
        required property var model
        required property string role
        required property string key
        required property string timeText
        required property bool header
        required property var images
        required property bool mine
        readonly property real shownHeight: loader.item ? loader.item.implicitHeight : 0
        objectName: "chat-row-" + row.key
        width: ListView.view.width
        // A note that shows nothing takes no room, not even the gap.
        height: row.shownHeight > 0 ? row.shownHeight + 12 : 0

        Loader {
            id: loader
            width: row.width
            sourceComponent: row.role === "tool" ? note : bubble
        }
        Component {
            id: note
            ToolNote {
                width: row.width
                content: row.model.content
                labels: root.labels.toolNote
            }
        }
        Component {
            id: bubble
            Bubble {
                width: row.width
                mine: row.mine
                content: row.mine ? row.model.shown : ""
                answer: row.mine ? undefined : root.messages.index(row.index, 0)
                images: row.images
                timeText: row.timeText
                header: row.header
                wide: root.wide
                labels: root.labels
            }
        }
    }
}
