import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// The hub's "Grow" page: a column, at most 960 wide, of self-loading sections: the app's main QR codes and
// the kit's links (with "growth.kit"), the referral card, and with "growth.view" the results, campaigns,
// loyalty and budget. The referral card and the last three sections are supplied from outside as
// components (`inviteCard`, `campaignsSection`, `loyaltySection`, `budgetSection`); one not given is left
// out. Each gets, when it has them: `screen` (GrowScreenState), `scope`, `session`, `wording`, `pages`,
// `canChange` and `canKit`; the invite card also `offersAction` (null unless "growth.change" and
// "growth.view" are allowed).
Item {
    id: root
    // The hub's page host (openHubPage, openSheet).
    property var pages: null
    // The hub's HubScope, as a value.
    property var scope
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property Component inviteCard: null
    property Component campaignsSection: Component { GrowCampaignsSection {} }
    property Component loyaltySection: Component { GrowLoyaltySection {} }
    property Component budgetSection: Component { GrowBudgetSection {} }
    // The pages of libraries built over the hub, by name; "qrDesigner" (given `model`, `app` and `wording`)
    // is what the print button opens.
    property var hostPages: ({})
    readonly property GrowScreenState state: GrowScreenState {
        id: growScreen
        scope: root.scope
        wording: root.wording
        designerGiven: !!(root.hostPages && root.hostPages.qrDesigner)
        onQrDesignerWanted: (engineModel, app) => {
            if (root.pages)
                root.pages.openHubPage("", root.hostPages.qrDesigner,
                                       {"model": engineModel, "app": app, "wording": root.wording}, 1000, null, true)
        }
    }
    readonly property var words: growScreen.words
    readonly property Item campaignsItem: campaignsHolder.item
    objectName: "grow-page"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    // Brings the campaigns section into view in 250 ms; nothing without it.
    function showCampaigns() {
        const target = campaignsHolder.item
        if (!target || !campaignsHolder.visible)
            return
        let scroller = root.parent
        while (scroller && scroller.contentY === undefined)
            scroller = scroller.parent
        if (!scroller)
            return
        const top = target.mapToItem(scroller.contentItem, 0, 0).y
        const end = Math.max(0, scroller.contentHeight - scroller.height)
        scrolling.target = scroller
        scrolling.to = Math.min(Math.max(0, top), end)
        scrolling.restart()
    }

    // What a supplied part gets of the page, for the properties it has, kept up to date as the scope and
    // wording change.
    function hand(made, extra) {
        if (!made)
            return
        const given = Object.assign({
            "screen": () => growScreen,
            "scope": () => root.scope,
            "session": () => growScreen.session,
            "wording": () => root.wording,
            "pages": () => root.pages,
            "canChange": () => growScreen.changeAllowed,
            "canKit": () => growScreen.kitAllowed
        }, extra || {})
        for (const name in given) {
            if (name in made)
                made[name] = Qt.binding(given[name])
        }
    }

    NumberAnimation {
        id: scrolling
        property: "contentY"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    ColumnLayout {
        id: column
        width: Math.min(root.width, 960)
        x: (root.width - width) / 2
        spacing: 0

        Text {
            objectName: "grow-heading"
            Layout.fillWidth: true
            text: root.words.heading || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Muted {
            objectName: "grow-intro"
            Layout.fillWidth: true
            Layout.topMargin: 8
            size: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: root.words.intro || ""
        }
        Loader {
            objectName: "grow-your-app-holder"
            active: growScreen.kitAllowed
            visible: active
            Layout.fillWidth: true
            Layout.topMargin: 24
            sourceComponent: GrowYourAppSection { screen: growScreen }
        }
        Loader {
            objectName: "grow-kit-holder"
            active: growScreen.kitAllowed
            visible: active
            Layout.fillWidth: true
            Layout.topMargin: 24
            sourceComponent: GrowKitSection { screen: growScreen }
        }
        Loader {
            objectName: "grow-invite-holder"
            active: root.inviteCard !== null
            visible: active
            Layout.fillWidth: true
            Layout.topMargin: 24
            sourceComponent: root.inviteCard
            onLoaded: root.hand(item, {
                "offersAction": () => growScreen.changeAllowed && growScreen.viewAllowed ? root.showCampaigns : null
            })
        }
        Loader {
            objectName: "grow-results-holder"
            active: growScreen.viewAllowed
            visible: active
            Layout.fillWidth: true
            Layout.topMargin: 24
            sourceComponent: GrowResultsSection { screen: growScreen }
        }
        Loader {
            id: campaignsHolder
            objectName: "grow-campaigns-holder"
            active: growScreen.viewAllowed && root.campaignsSection !== null
            visible: active
            Layout.fillWidth: true
            Layout.topMargin: 24
            sourceComponent: root.campaignsSection
            onLoaded: root.hand(item)
        }
        Loader {
            objectName: "grow-loyalty-holder"
            active: growScreen.viewAllowed && root.loyaltySection !== null
            visible: active
            Layout.fillWidth: true
            Layout.topMargin: 24
            sourceComponent: root.loyaltySection
            onLoaded: root.hand(item)
        }
        Loader {
            objectName: "grow-budget-holder"
            active: growScreen.viewAllowed && root.budgetSection !== null
            visible: active
            Layout.fillWidth: true
            Layout.topMargin: 24
            sourceComponent: root.budgetSection
            onLoaded: root.hand(item)
        }
    }
}
