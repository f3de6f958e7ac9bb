import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// One shortcut per website that runs the live restaurant workspace; nothing when there is none.
ColumnLayout {
    id: root
    property alias session: card.session
    property string wording: "en"
    readonly property RestaurantWorkspaceCard viewState: card
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true
    visible: card.rows.length > 0
    spacing: 8

    RestaurantWorkspaceCard {
        id: card
        wording: root.wording
        context: root
    }
    Repeater {
        model: card.rows
        delegate: Tile {
            required property var modelData
            objectName: modelData.key
            Layout.fillWidth: true
            enabled: !card.opening
            title: card.words.title
            subtitle: card.words.subtitle
            leading: Component {
                Icon { name: "table_restaurant" }
            }
            trailing: Component {
                Icon { name: root.LayoutMirroring.enabled ? "chevron_left" : "chevron_right" }
            }
            tap: card.opening ? null : (() => card.openSite(modelData.app))
        }
    }
}
