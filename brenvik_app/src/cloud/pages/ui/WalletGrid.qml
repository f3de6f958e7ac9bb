import QtQuick
import QtQuick.Layouts

// Cells of equal width in as many columns as the wallet's grid rule gives (`columns`), 8 points apart both
// ways; the cells set their width to `cellWidth`.
Flow {
    id: root
    property int columns: 1
    readonly property real cellWidth: (root.width - (root.columns - 1) * 8) / root.columns
    Layout.fillWidth: true
    spacing: 8
}
