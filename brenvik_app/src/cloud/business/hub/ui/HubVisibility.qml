import QtQuick
import Brenvik.Hub

// Opens a website's visibility page as a hub page and routes the page's fixes: the menu, the reviews and the
// websites screen are the hub's sections, the details and the Google Maps guide pages of their own. The
// router calls `closed` once the screen it opened is gone, and at once when it opened none, so the page
// reads its report again either way. The host's pages (`hostPages`) supply "visibility", "details",
// "ordering" and the guide's panels "googleHours", "googleFigures" and "visibilityPro"; without the visibility
// page nothing opens.
QtObject {
    id: root
    // The hub's scope, its page host (openHubPage) and a function (section id, closed) opening a section.
    property var scope: null
    property var pages: null
    property var openSection: null
    property var hostPages: ({})
    property string wording: "en"
    readonly property bool canOpen: root.page("visibility") !== null
    readonly property HubVisibilityState state: HubVisibilityState {
        scope: root.scope
        wording: root.wording
    }

    function page(name) {
        const made = root.hostPages ? root.hostPages[name] : undefined
        return made ? made : null
    }
    // What the details and ordering screens are made with.
    function detailsProperties() {
        return {"model": root.state.model, "wording": root.wording}
    }

    function open(siteId) {
        if (!root.pages || !root.canOpen)
            return null
        return root.pages.openHubPage(root.state.title, root.page("visibility"), {
            "session": root.state.session,
            "tenant": root.state.tenant,
            "siteId": siteId,
            "wording": root.wording,
            "open": (fix, closed) => root.route(fix, closed)
        }, 1200, null)
    }

    function route(fix, closed) {
        const done = typeof closed === "function" ? closed : () => {}
        const target = root.state.fixTarget(fix)
        if (target.section !== undefined && root.openSection) {
            root.openSection(target.section, done)
        } else if (target.page === "details" && root.pages && root.page("details")) {
            root.pages.openHubPage("", root.page("details"), root.detailsProperties(), 0, done, true)
        } else if (target.page === "google" && root.pages) {
            root.pages.openHubPage(target.title, Qt.createComponent(root.guideSource), root.guideProperties, 0, done)
        } else {
            done()
        }
    }

    // The Google Maps guide with the host's panels (HubGoogleGuide.qml, made with `guideProperties`), for the
    // websites screen and for the "google" fix; it loads from its file when first shown.
    readonly property url guideSource: Qt.resolvedUrl("HubGoogleGuide.qml")
    readonly property var guideProperties: ({"host": root})
}
