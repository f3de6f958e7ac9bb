import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home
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
    // The hub's page host (openHubPage); the phone tile's set-up guide opens in it.
    property var pages: null
    // The host's pages: "scanReceipt" (the receipt scan button) and "localAi" (the on-device AI page it may
    // lead to); either may be missing.
    property var hostPages: ({})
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
        onPhoneSetupRequested: {
            if (!root.pages) {
                dashboard.phoneSetupClosed()
                return
            }
            // The guide loads from its file when first asked for.
            root.pages.openHubPage(dashboard.phoneSetupTitle, Qt.createComponent("PhoneSetupGuide.qml"),
                                   {"session": root.hub ? root.hub.session : null,
                                    "model": root.hub ? root.hub.engineModel : null,
                                    "wording": root.wording, "buy": false, "pages": root.pages},
                                   0, () => dashboard.phoneSetupClosed())
        }
    }
    // The scan button waits for the on-device AI page it asked for; without one it is told at once.
    function openLocalAi(button) {
        const page = root.hostPages ? root.hostPages.localAi : undefined
        if (!root.pages || !page) {
            button.buttonState.localAiPageClosed()
            return
        }
        root.pages.openHubPage("", page, {}, 0,
                               () => button.buttonState.localAiPageClosed())
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Loader {
                id: scanReceipt
                objectName: "today-scan-receipt"
                active: dashboard.receiptsAllowed && !!root.hostPages && !!root.hostPages.scanReceipt
                sourceComponent: active ? root.hostPages.scanReceipt : null
                onLoaded: {
                    scanReceipt.item.model = Qt.binding(() => root.hub ? root.hub.engineModel : null)
                    scanReceipt.item.wording = Qt.binding(() => root.wording)
                    scanReceipt.item.allowed = Qt.binding(() => dashboard.receiptsAllowed)
                }
                Connections {
                    target: scanReceipt.item
                    ignoreUnknownSignals: true
                    function onAdded() { dashboard.figures.reload() }
                    function onLocalAiPageWanted() { root.openLocalAi(scanReceipt.item) }
                }
            }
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

        HubStatusTile {
            objectName: "hub-calls"
            readonly property var tile: dashboard.phoneTile
            visible: tile.shown === true
            Layout.fillWidth: true
            iconName: "call"
            title: tile.title || ""
            value: tile.value || ""
            busy: tile.busy === true
            busyLabel: tile.busyLabel || ""
            statusLayout: true
            press: () => dashboard.openPhone()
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
