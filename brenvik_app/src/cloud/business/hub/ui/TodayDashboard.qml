import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// The hub's today view: the overview tiles, then a card for each section marked for today that the hub
// offers, and the refresh action. Opening goes through the hub, which reloads the numbers once the page
// closes.
Item {
    id: root
    // The BusinessHubState whose scope, open and load this view uses.
    property var hub: null
    property string wording: "en"
    // Opens the website visibility page of an app (the "online-visibility" tile); null: not offered here.
    property var openVisibility: null
    readonly property alias dashboardState: dashboard
    implicitHeight: column.implicitHeight

    TodayDashboardState {
        id: dashboard
        hub: root.hub
        wording: root.wording
        onVisibilityRequested: app => {
            if (root.openVisibility)
                root.openVisibility(app)
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "today-refresh"
                label: dashboard.refreshLabel
                iconName: "refresh"
                small: true
                kind: "ghost"
                press: function() { dashboard.refresh() }
            }
        }

        OverviewTiles {
            objectName: "overview-tiles"
            Layout.fillWidth: true
            tiles: dashboard.tiles
            open: function(id) { dashboard.openTile(id) }
        }

        Panel {
            objectName: "today-cards"
            visible: dashboard.cards.length > 0
            Layout.fillWidth: true
            hInset: 0
            vInset: 4
            ColumnLayout {
                spacing: 0
                Repeater {
                    model: dashboard.cards
                    Tile {
                        id: card
                        required property var modelData
                        required property int index
                        objectName: "today-card-" + modelData.id
                        Layout.fillWidth: true
                        title: modelData.title
                        subtitle: modelData.subtitle
                        noDivider: index === dashboard.cards.length - 1
                        leading: Component {
                            Icon {
                                name: card.modelData.icon
                                size: 22
                                color: Theme.colors.amberInk
                            }
                        }
                        tap: function() { dashboard.open(card.modelData.id) }
                    }
                }
            }
        }
    }
}
