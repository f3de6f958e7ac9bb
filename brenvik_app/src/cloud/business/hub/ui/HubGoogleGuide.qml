import QtQuick
import Brenvik.Hub

// The Google Maps guide with the panels of `host` (a HubVisibility), for the websites screen and for the
// "google" fix. A file of its own, so the hub loads the guide only when it is first shown.
GoogleMapsGuide {
    id: guide
    required property QtObject host
    session: guide.host.state.session
    tenant: guide.host.state.tenant
    websiteAddress: guide.host.state.address
    wording: guide.host.wording
    pages: guide.host.pages
    hoursPanel: guide.host.page("googleHours")
    performanceSection: guide.host.page("googleFigures")
    visibilityPanel: guide.host.page("visibilityPro")
    editDetails: guide.host.page("details") ? () => guide.host.route("details", null) : null
    turnOnOrdering: guide.host.page("ordering") && guide.host.pages
                    ? () => guide.host.pages.openHubPage("", guide.host.page("ordering"),
                                                         guide.host.detailsProperties(), 0, null, true)
                    : null
}
