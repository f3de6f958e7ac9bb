import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// A label/value list: muted labels in a column of their own, each value taking the rest of its row. A row is
// {label, value} for a plain value or {label, view} for a view of its own; both align to the row's top.
FigureList {
    id: root
    property var rows: []
    property real rowSpacing: 6
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        spacing: root.rowSpacing

        Repeater {
            model: root.rows

            Row {
                id: row
                required property var modelData
                required property int index
                objectName: "figure-" + row.index
                // Given a width, the value takes the rest of it; otherwise as much as it needs.
                readonly property real valueWidth: root.bounded ? Math.max(0, root.width - root.labelWidth)
                                                                : (row.modelData.view === undefined
                                                                   ? valueText.implicitWidth
                                                                   : valueView.implicitWidth)

                Muted {
                    objectName: "figure-label"
                    width: root.labelWidth
                    size: 13
                    // Set, so right-to-left layouts mirror it to the column's leading edge.
                    horizontalAlignment: Text.AlignLeft
                    text: row.modelData.label === undefined ? "" : row.modelData.label
                }
                Text {
                    id: valueText
                    objectName: "figure-value"
                    visible: row.modelData.view === undefined
                    width: row.valueWidth
                    text: row.modelData.value === undefined ? "" : row.modelData.value
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Loader {
                    id: valueView
                    objectName: "figure-view"
                    active: row.modelData.view !== undefined
                    visible: active
                    width: row.valueWidth
                    sourceComponent: active ? row.modelData.view : null
                }
            }
        }
    }
}
