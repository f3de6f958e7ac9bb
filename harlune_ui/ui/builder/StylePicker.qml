import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview

// A wrap of style cards: `styleIds` in order (the view model puts a retired current style first), `current`
// marked, `pick` called with a tapped style's id. Columns: 4 above 900, 3 above 560, else 2; 10 apart.
Flow {
    id: root
    property var styleIds: []
    property string current: ""
    property string accent: ""
    property string name: ""
    property var pick: null
    readonly property int columns: root.width > 900 ? 4 : root.width > 560 ? 3 : 2
    readonly property real cardWidth: Math.max(0, (root.width - (root.columns * 10 - 10)) / root.columns)
    objectName: "style-picker"
    spacing: 10
    Repeater {
        model: root.styleIds
        PresetCard {
            required property string modelData
            width: root.cardWidth
            styleId: modelData
            selected: modelData === root.current
            suggested: false
            accent: root.accent
            name: root.name
            highlight: "#F2A93B"
            lineColour: Theme.colors.lineColor
            tap: () => { if (typeof root.pick === "function") root.pick(modelData) }
        }
    }
}
