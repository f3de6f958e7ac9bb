import QtQuick
import Harlune.Ui
import Brenvik.Hub
import Brenvik.Business
import Brenvik.Money

// The hub's settings section: the settings screen with the pages and panels of other areas it opens, each
// given the business's scope and tenant besides the session. A file of its own so that the hub loads it, and
// all it leads to, only when the section first opens.
BusinessSettingsScreen {
    id: settings
    // The BusinessHub it opens from: its host's pages, its visibility page and its state.
    property var hub: null

    detailsPage: settings.hub && settings.hub.hostPage("details") ? hostedDetails : null
    orderingPage: settings.hub && settings.hub.hostPage("ordering") ? hostedOrdering : null
    socialLinksPage: settings.hub && settings.hub.hostPage("socialLinks") ? hostedSocialLinks : null
    websitesPage: Component {
        WebsitesScreen {
            property QtObject session
            property string tenant
            hostPages: settings.hub.hostPages
            visibility: settings.hub.visibility
        }
    }
    orderAlertsPage: Component { OrderAlertsPage { property var scope; property string tenant } }
    headedPages: ["settings-details", "settings-ordering", "settings-order-alerts"]
    paymentsPage: Component { PaymentsPage { property var scope; property string tenant } }
    billingPage: Component { BillingPage { property var scope; property string tenant } }
    // The manager reports of the business's app (the row shows only when the overview names one).
    reportsPage: Component {
        ReportsPage {
            objectName: "manager-reports"
            property var scope
            engine: settings.hub.hubState.engineModel
            app: settings.hub.hubState.overview.app || 0
        }
    }
    partnerPage: Component { PartnerOnboardingScreen { property var scope } }
    // The features go through the business's engine; each saved change reloads the overview.
    featuresPanel: Component {
        FeaturesPanel {
            property var changed: null
            engine: settings.hub.hubState.engineModel
            onChangeSaved: if (typeof changed === "function") changed()
        }
    }
    vatPanel: Component { RestaurantVatPanel {} }
    driverReceiptsPanel: Component { DriverReceiptSwitch {} }
    ownFeePanel: Component { OwnCustomerFeeSection {} }
    inPersonCheckoutPanel: Component { InPersonCheckoutSection {} }
    staffTipsPage: Component { TipsStaffPage { property var scope } }

    // A screen of the host's opened from the settings screen: made with `given` (properties the screen has)
    // and the wording, sized to the page and given the page's frame.
    component HostedPage: Item {
        id: hosted
        property var scope
        property QtObject session: null
        property string wording: "en"
        property string tenant: ""
        property var hubPage: null
        property Component screen: null
        property var given: ({})
        property Item made: null
        implicitHeight: made ? made.implicitHeight : 0
        // Made with its properties, so that a screen that starts loading as it is made has them.
        Component.onCompleted: {
            if (!hosted.screen)
                return
            hosted.made = hosted.screen.createObject(hosted, Object.assign({wording: hosted.wording}, hosted.given))
            if (!hosted.made)
                return
            hosted.made.width = Qt.binding(() => hosted.width)
            hosted.made.height = Qt.binding(() => hosted.height)
            if ("hubPage" in hosted.made)
                hosted.made.hubPage = Qt.binding(() => hosted.hubPage)
        }
    }
    Component {
        id: hostedDetails
        HostedPage {
            screen: settings.hub.hostPage("details")
            given: ({model: settings.hub.hubState.engineModel,
                     pictureBase: settings.hub.hubState.overview.address || ""})
        }
    }
    Component {
        id: hostedOrdering
        HostedPage {
            screen: settings.hub.hostPage("ordering")
            given: ({model: settings.hub.hubState.engineModel})
        }
    }
    Component {
        id: hostedSocialLinks
        HostedPage {
            screen: settings.hub.hostPage("socialLinks")
            given: ({model: settings.hub.hubState.engineModel, app: settings.hub.hubState.overview.app || 0,
                     session: settings.hub.session, tenant: settings.hub.hubState.tenant})
        }
    }
}
