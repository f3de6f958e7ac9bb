import QtQuick
import Brenvik.Hub

// The hub's tile grid: its children (tiles, or a Repeater of tiles) in rows of equal-width cells, 12 apart
// both ways; columns follow the width (4 from 900, 3 from 560, 1 below 340, otherwise 2). A row is as tall
// as its tallest tile, and a last row that is not full keeps its empty cells.
HubGridFlow {
    gap: 12
    mirrored: LayoutMirroring.enabled
}
