import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The row that opens the new-order alerts page ("open-order-alerts"); it takes no space where the person
// may not see the market's orders. The host decides how the page opens: a tap calls `open`.
Item {
    id: root
    property QtObject session: null
    property string wording: "en"
    property var open: null
    readonly property OrderAlertsTileState state: OrderAlertsTileState {
        id: tile
        session: root.session
        wording: root.wording
    }
    visible: tile.shown
    implicitWidth: row.implicitWidth
    implicitHeight: tile.shown ? row.implicitHeight : 0

    Tile {
        id: row
        objectName: "open-order-alerts"
        width: root.width
        title: tile.title
        subtitle: tile.line
        leading: Component {
            Icon { name: "volume_up"; size: 22; color: Theme.colors.ink }
        }
        trailing: Component {
            Icon { name: "arrow_forward"; size: 18; color: Theme.colors.inkMuted; rotation: root.wording !== "en" ? 180 : 0 }
        }
        tap: typeof root.open === "function" ? () => root.open() : null
    }
}
