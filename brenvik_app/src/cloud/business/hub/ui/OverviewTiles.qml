import QtQuick
import Brenvik.Home
import Brenvik.Hub

// The today view's status tiles in the hub's grid: each tile "overview-" + its id, in the status layout;
// tapping one that opens hands its id to `open`, the others only show their figures.
HubTileGrid {
    id: root
    // {"id", "icon", "title", "text", "busy", "busyLabel", "opens"} of each tile, its texts already in the
    // view's wording.
    property var tiles: []
    // A function of the tile's id, or null.
    property var open: null

    Repeater {
        model: root.tiles
        HubStatusTile {
            required property var modelData
            objectName: "overview-" + modelData.id
            iconName: modelData.icon
            title: modelData.title
            value: modelData.text
            busy: modelData.busy
            busyLabel: modelData.busyLabel
            statusLayout: true
            press: modelData.opens !== false && typeof root.open === "function"
                   ? function() { root.open(modelData.id) } : null
        }
    }
}
