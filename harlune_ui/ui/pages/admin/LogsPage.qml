import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls
import Harlune.Ui.Admin

// The engine's activity log, newest first; only the newest entries are shown.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    objectName: "logs-page"
    implicitHeight: column.implicitHeight

    LogsPageModel {
        id: page
        model: root.model
        view: root
    }
    Rows {
        id: rows
        model: root.model
        table: "audit"
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: "Activity & logs"
            subtitle: "Who changed what, and when."
        }

        Section {
            objectName: "audit-section"
            Layout.fillWidth: true
            title: "Audit trail"
            EmptyState {
                objectName: "audit-empty"
                visible: rows.loaded && rows.count === 0
                icon: "receipt_long"
                title: "Nothing yet"
                text: "Changes and sign-ins appear here."
            }
            Repeater {
                objectName: "audit-entries"
                model: rows
                delegate: Item {
                    id: entry
                    required property var row
                    required property int rowId
                    required property int index
                    readonly property bool shownEntry: entry.index < page.shownLimit
                    readonly property var look: entry.shownEntry ? page.entry(entry.row) : ({})
                    readonly property bool last: entry.index === Math.min(rows.count, page.shownLimit) - 1
                    objectName: entry.shownEntry ? "audit-" + entry.rowId : ""
                    visible: entry.shownEntry
                    implicitHeight: lines.implicitHeight + 24 + (entry.last ? 0 : 1)
                    ColumnLayout {
                        id: lines
                        x: 20
                        y: 12
                        width: entry.width - 40
                        spacing: 3
                        Text {
                            objectName: "audit-what"
                            Layout.fillWidth: true
                            text: entry.look.what || ""
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        Muted {
                            objectName: "audit-meta"
                            Layout.fillWidth: true
                            mono: true
                            size: 11.5
                            text: entry.look.meta || ""
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    Rectangle {
                        visible: !entry.last
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.colors.lineColor
                    }
                }
            }
        }
    }
}
