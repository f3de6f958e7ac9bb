import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub
import Brenvik.Business

// The hub's today view: the refresh action, today's figures with the overview tiles between their key
// numbers and their cards, then a card for each other section marked for today that the hub offers.
// Opening goes through the hub, which reloads the numbers once the page closes.
Item {
    id: root
    // The BusinessHubState whose scope, open and load this view uses.
    property var hub: null
    property string wording: "en"
    // Opens the website visibility page of an app (the "online-visibility" tile); null: not offered here.
    property var openVisibility: null
    // Opens the order history filtered to a source: (title, source, closed); null: not offered here.
    property var openHistory: null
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
        onHistoryRequested: source => {
            if (root.openHistory)
                root.openHistory(dashboard.historyTitle, source, () => dashboard.figures.sectionClosed())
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

        TodayFiguresPanel {
            objectName: "today-figures"
            Layout.fillWidth: true
            figures: dashboard.figures

            OverviewTiles {
                objectName: "overview-tiles"
                Layout.fillWidth: true
                tiles: dashboard.tiles
                open: function(id) { dashboard.openTile(id) }
            }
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
