import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// The shimmering placeholder of content still loading: a few grey blocks sketching a list or an order.
Item {
    id: root
    property string layout: "list"
    implicitWidth: 288
    implicitHeight: 210
    Accessible.name: "Loading"

    Column {
        id: blocks
        width: Math.min(root.width, 288)
        spacing: 12
        Repeater {
            model: root.layout === "orders" ? 3 : 4
            Rectangle {
                required property int index
                width: blocks.width * (root.layout === "orders" ? (index === 0 ? 0.6 : 1) : (index % 2 ? 0.7 : 1))
                height: root.layout === "orders" ? 56 : 40
                radius: 8
                color: Theme.colors.lineColor
            }
        }
        SequentialAnimation on opacity {
            running: root.visible
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0.45; duration: 700 }
            NumberAnimation { from: 0.45; to: 1; duration: 700 }
        }
    }
}
