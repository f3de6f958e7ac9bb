import QtQuick
import Harlune.Ui.Theme
import Brenvik.Maps

// The base map's credits in the bottom-right corner of the map it is laid over, no wider than the map.
// Links wrap whole, each row kept to the end side. Desktop windows have no safe-area insets to keep clear of.
Item {
    id: root
    // Given by the map that lays the strip over itself.
    property QtObject map: null
    readonly property real textSize: (root.width < 360 ? 9.5 : 11) * Theme.pt
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Rectangle {
        id: strip
        objectName: "map-attribution"
        readonly property real padding: 4
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: Math.min(root.width, links.naturalWidth + 2 * strip.padding)
        height: links.height + 2 * strip.padding
        color: Qt.rgba(1, 1, 1, 0.8)

        Item {
            id: links
            property real naturalWidth: 0
            x: strip.padding
            y: strip.padding
            width: Math.max(0, strip.width - 2 * strip.padding)
            onWidthChanged: links.arrange()

            // Rows of whole links, each row pushed to the right edge.
            function arrange() {
                let total = 0
                const items = []
                for (let i = 0; i < repeater.count; ++i) {
                    const item = repeater.itemAt(i)
                    if (item) {
                        items.push(item)
                        total += item.implicitWidth
                    }
                }
                links.naturalWidth = total
                let row = []
                let rowWidth = 0
                let top = 0
                let rowHeight = 0
                const place = function () {
                    let left = links.width - rowWidth
                    for (const item of row) {
                        item.x = left
                        item.y = top
                        left += item.implicitWidth
                    }
                    top += rowHeight
                }
                for (const item of items) {
                    if (row.length > 0 && rowWidth + item.implicitWidth > links.width) {
                        place()
                        row = []
                        rowWidth = 0
                        rowHeight = 0
                    }
                    row.push(item)
                    rowWidth += item.implicitWidth
                    rowHeight = Math.max(rowHeight, item.implicitHeight)
                }
                if (row.length > 0)
                    place()
                links.height = top
            }

            Repeater {
                id: repeater
                model: MapAttributionLinks.texts
                delegate: Text {
                    objectName: "map-attribution-link-" + index
                    required property int index
                    required property string modelData
                    text: modelData
                    wrapMode: Text.NoWrap
                    color: Qt.rgba(0, 0, 0, 0.8)
                    font.family: Theme.plex
                    font.pointSize: root.textSize
                    onImplicitWidthChanged: links.arrange()
                    onImplicitHeightChanged: links.arrange()

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: MapAttributionLinks.open(parent.index)
                    }
                }
                onItemAdded: links.arrange()
            }
        }
    }
}
