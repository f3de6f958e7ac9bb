import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money
import Brenvik.Menu
import Brenvik.Hub
import Brenvik.Business

// "My business": the business's name, tagline and status pills, the error row with "Try again", the waiting
// orders, the set-up card, the today dashboard, the tile grid and the folded "More" list, all in one
// scrolling column; the sections open as hub pages over it. Everything it shows comes from `hubState`.
FocusScope {
    id: root
    objectName: "business-hub"
    // The CloudSession of the signed-in person.
    property QtObject session: null
    // The business's engine model (an AppModel); null: the session's.
    property var engine: null
    // The host's record of pages and gates (UiExtras); null: none.
    property var extras: null
    // The print station running above the hub on this device; null: none.
    property var printStation: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // Off: the hub starts only when hubState.start() is called (a bench or test that sets its seams first).
    property alias autoStart: hubData.autoStart
    readonly property alias hubState: hubData
    readonly property alias pageHost: host
    // The frame asks before it leaves: an open hub page or sheet closes first.
    readonly property bool takesBack: host.takesBack
    function back() { return host.back() }

    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    // Each section this build can open: the screen (a Component, or the URL of its file, loaded when the
    // section first opens: the hub's first frame shows none of them), what it is given, its width and whether
    // it carries its own heading. The others are never offered.
    readonly property var screens: ({
        "hub-orders": {body: "qrc:/Brenvik/Sections/SectionHome.qml",
                       props: () => ({session: root.session, section: "manager", bookingsOnly: false,
                                      footer: ordersFooter, printStation: root.printStation})},
        "hub-bookings": {body: "qrc:/Brenvik/Sections/SectionHome.qml",
                         props: () => ({session: root.session, section: "manager", bookingsOnly: true,
                                        printStation: root.printStation})},
        "hub-offers": {body: "OffersScreen.qml", props: () => ({model: hubData.engineModel})},
        "hub-history": {body: "OrderHistoryScreen.qml",
                        props: () => ({engine: hubData.engineModel, session: root.session,
                                       station: root.printStation, initialSearch: ""})},
        "hub-customers": {body: "qrc:/Brenvik/Rewards/RewardCustomersPage.qml", width: 960, ownHeading: true,
                          props: () => ({session: root.session, tenant: hubData.tenant, pages: host,
                                         membersPage: {component: root.screenAt("CustomersScreen.qml"),
                                                       properties: {model: hubData.engineModel, wording: root.wording},
                                                       width: 900}})},
        "hub-deliveries": {body: "qrc:/Brenvik/Deliveries/DeliveriesPage.qml", width: 1600, ownHeading: true,
                           props: () => ({session: root.session, engineModel: hubData.engineModel})},
        "hub-claims": {body: "ClaimsScreen.qml", width: 960,
                       props: () => ({session: root.session, tenant: hubData.tenant})},
        "hub-calls": {body: "CallsScreen.qml", props: () => ({session: root.session, model: hubData.engineModel,
                                                               initialTab: 0})},
        "hub-reviews": {body: "qrc:/Brenvik/Reviews/BusinessReviewsPage.qml",
                        props: () => ({session: root.session})},
        "hub-sales": {body: "qrc:/Brenvik/Money/SalesSummaryPage.qml", props: () => ({session: root.session})},
        "hub-billing": {body: "qrc:/Brenvik/Money/BillingPage.qml", props: () => ({session: root.session}),
                        ownHeading: true},
        "hub-team": {body: "qrc:/Brenvik/Account/TeamPage.qml", props: () => ({session: root.session}),
                     ownHeading: true},
        "hub-devices": {body: "DevicesScreen.qml",
                        props: () => ({scope: hubData.scope, printStation: root.printStation})},
        "hub-rewards-scan": {body: "qrc:/Brenvik/Rewards/BusinessRewardsPage.qml", width: 960, ownHeading: true,
                             props: () => ({session: root.session, pages: host})},
        "hub-grow": {body: "GrowScreen.qml", width: 960,
                     props: () => ({scope: hubData.scope, hostPages: root.hostPages,
                                    inviteCard: root.screenAt("qrc:/Brenvik/Rewards/BusinessInviteCard.qml")})},
        "hub-websites": {body: "WebsitesScreen.qml", props: () => ({scope: hubData.scope, hostPages: root.hostPages,
                                                                     visibility: visibility})},
        "hub-settings": {body: "HubSettings.qml", props: () => ({hub: root, scope: hubData.scope,
                                                                  session: root.session,
                                                                  engineModel: hubData.engineModel})},
        "hub-qr": {body: root.hostPage("qrDesigner"), width: 1000, ownHeading: true,
                   props: () => ({model: hubData.engineModel, app: hubData.overview.app || 0})},
        // The business tour is shown over the hub, not as a page of its own.
        "hub-help": {over: root.hostPage("tour")}
    })

    // Further sections the host can open, in the shape of `screens`, for screens that live in libraries
    // built over this one; their `props` is given the hub. The hub's own entries that can open win over them.
    property var moreScreens: ({})
    // A section with nothing to open is not offered.
    readonly property var offered: {
        const all = {}
        for (const given of [root.moreScreens, root.screens]) {
            for (const id of Object.keys(given)) {
                if (given[id].body || given[id].over)
                    all[id] = given[id]
            }
        }
        return all
    }
    // The pages and panels of libraries built over this one that the hub's screens lead to, by name (see
    // WebsitesScreen and HubVisibility; "qrDesigner" and "tour" open the QR codes and Help sections, and
    // "details", "ordering" and "socialLinks" are rows of the settings screen).
    property var hostPages: ({})
    function hostPage(name) {
        const made = root.hostPages ? root.hostPages[name] : undefined
        return made ? made : null
    }
    // The website visibility page and the routes of its fixes.
    readonly property HubVisibility visibility: HubVisibility {
        id: visibility
        scope: hubData.scope
        pages: host
        hostPages: root.hostPages
        wording: root.wording
        openSection: (id, closed) => hubData.openThen(id, closed)
    }

    // The component of a screen's file (a URL, relative to this folder or of another module's), loaded once,
    // on first use.
    property var loadedScreens: ({})
    function screenAt(url) {
        const resolved = Qt.resolvedUrl(url)
        let made = root.loadedScreens[resolved]
        if (!made) {
            made = Qt.createComponent(resolved, Component.PreferSynchronous, root)
            if (made.status === Component.Error)
                console.warn(made.errorString())
            root.loadedScreens[resolved] = made
        }
        return made
    }

    // Pushes the section's page; the hub learns when it is gone.
    function openSection(id) {
        const screen = root.offered[id]
        if (!screen) {
            hubData.pageClosed(id)
            return
        }
        if (screen.over) {
            root.showOver(id, screen.over)
            return
        }
        const props = screen.props(root)
        props.wording = root.wording
        const info = hubData.sectionInfo(id)
        const body = typeof screen.body === "string" ? root.screenAt(screen.body) : screen.body
        host.openHubPage(info.title || "", body, props, screen.width || 0, () => hubData.pageClosed(id),
                         screen.ownHeading === true)
    }

    // A popup over the hub (the tour); the hub learns when it has closed.
    function showOver(id, component) {
        const shown = component.createObject(root, {wording: root.wording})
        if (!shown) {
            hubData.pageClosed(id)
            return
        }
        shown.closed.connect(() => {
            hubData.pageClosed(id)
            shown.destroy()
        })
        shown.open()
    }

    BusinessHubState {
        id: hubData
        session: root.session
        engine: root.engine
        extras: root.extras
        wording: root.wording
        hasPrintStation: !!root.printStation
        openable: Object.keys(root.offered)
        onPageWanted: section => root.openSection(section)
    }

    HubPages {
        id: host
        objectName: "hub-pages"
        anchors.fill: parent
        focus: true
        home: homePage
    }
    // A tapped push message opens its page here while the hub is shown.
    PushPages {
        session: root.session
        pages: host
        wording: root.wording
        visible: root.visible
    }

    Component {
        id: homePage
        Flickable {
            id: scroll
            objectName: "hub-scroll"
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                x: 16 + (scroll.width - 32 - width) / 2
                y: 16
                width: Math.max(0, Math.min(scroll.width - 32, 960))
                spacing: 0

                Text {
                    objectName: "hub-name"
                    Layout.fillWidth: true
                    text: hubData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(26)
                    Accessible.role: Accessible.Heading
                    Accessible.name: hubData.title
                }
                Muted {
                    objectName: "hub-tagline"
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    text: hubData.tagline
                    size: 12.5
                    horizontalAlignment: Text.AlignLeft
                }
                Item { implicitHeight: 8 }

                Flow {
                    objectName: "hub-pills"
                    visible: hubData.pills.length > 0
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: hubData.pills
                        Pill {
                            required property var modelData
                            objectName: modelData.key
                            label: modelData.label
                            tone: modelData.tone
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.label
                        }
                    }
                }

                Spinner {
                    objectName: "hub-loading"
                    visible: !hubData.overviewLoaded && hubData.error === ""
                    Layout.topMargin: 8
                    size: 20
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: HubViews.loadingLabel(root.wording, hubData.title)
                }

                RowLayout {
                    objectName: "hub-error-row"
                    visible: hubData.error !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8
                    Text {
                        objectName: "management-error"
                        Layout.fillWidth: true
                        text: hubData.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.redInk
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                    Btn {
                        objectName: "hub-retry"
                        kind: "ghost"
                        small: true
                        label: hubData.retryLabel
                        press: () => hubData.retry()
                    }
                }

                Item { implicitHeight: 14 }

                // A shortcut to each website that runs the live restaurant workspace.
                RestaurantWorkspaceCardView {
                    objectName: "hub-workspace-card"
                    Layout.fillWidth: true
                    Layout.bottomMargin: visible ? 16 : 0
                    session: root.session
                    wording: root.wording
                    // A tap opens the site's management screen.
                    WorkspaceCardOpening {}
                }

                // This device rings while the business's orders and bookings wait for an answer.
                OrderRinger {
                    objectName: "hub-ringer"
                    session: root.session
                    interval: 10000
                    wording: root.wording
                }

                Loader {
                    objectName: "hub-waiting"
                    Layout.fillWidth: true
                    active: hubData.showWaiting
                    visible: active
                    sourceComponent: WaitingCard {
                        width: parent ? parent.width : 0
                        engine: hubData.engineModel
                        wording: root.wording
                        interval: 20000
                    }
                }

                HubSetupCard {
                    visible: hubData.showSetup
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    steps: hubData.steps
                    setup: hubData.setup
                    wording: root.wording
                    hide: () => hubData.hideSetup()
                    resume: () => hubData.resumeSetup()
                }

                TodayDashboard {
                    objectName: "hub-today"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    hub: hubData
                    wording: root.wording
                    pages: host
                    hostPages: root.hostPages
                    openVisibility: app => visibility.open(app)
                    openHistory: (title, source, closed) => host.openHubPage(title,
                        root.screenAt("OrderHistoryScreen.qml"), {
                            engine: hubData.engineModel, session: root.session, station: root.printStation,
                            initialSearch: "", initialSource: source, wording: root.wording}, 0, closed, false)
                }

                HubTileGrid {
                    objectName: "hub-grid"
                    Layout.fillWidth: true
                    Repeater {
                        model: hubData.gridSections
                        HubSectionTile {
                            required property var modelData
                            section: modelData
                            subtitle: modelData.subtitle
                            press: () => hubData.open(modelData.id)
                        }
                    }
                }

                HubMore {
                    visible: hubData.moreSections.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    sections: hubData.moreSections
                    wording: root.wording
                    openSection: section => hubData.open(section.id)
                }
            }
        }
    }

    // Under today's orders: whether they are taken without asking, and the refund policy.
    Component {
        id: ordersFooter
        Column {
            spacing: 12
            AutoAcceptPanel {
                width: parent.width
                session: root.session
                engine: hubData.engineModel
                wording: root.wording
            }
            RefundPolicyPanel {
                width: parent.width
                session: root.session
                wording: root.wording
            }
        }
    }
}
