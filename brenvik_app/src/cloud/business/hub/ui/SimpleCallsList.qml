import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls

// The business's recent calls from the engine, newest first; made afresh, it reads them again.
ColumnLayout {
    id: root
    property var model: null
    // A tap opens the call with its transcript and delete: only for the owner or an admin.
    property bool canOpen: false
    // At most this many rows are made.
    property int shownAtMost: 50
    property int revision: 0
    objectName: "simple-calls-list"
    spacing: 0

    CallsPageModel {
        id: page
        model: root.model
    }
    Rows {
        id: rows
        model: root.model
        table: "calls"
        onRowsChanged: root.revision++
    }

    Repeater {
        model: Math.min(rows.count, root.shownAtMost)
        delegate: CallTile {
            id: callTile
            required property int index
            Layout.fillWidth: true
            open: root.canOpen ? () => page.openDetail(callTile, rows.get(callTile.index)) : null
            tile: {
                root.revision
                return page.tile(rows.get(index), index === Math.min(rows.count, root.shownAtMost) - 1)
            }
        }
    }
    EmptyState {
        objectName: "simple-calls-empty"
        Layout.fillWidth: true
        visible: rows.loaded && rows.count === 0
        icon: "call"
        title: "Nothing here yet"
        text: "Calls appear as soon as Duz answers or makes one."
    }
}
