import QtQuick
import Brenvik.Settings
import Brenvik.Hub
import Brenvik.Rewards

// The frame's "My business" page: the hub for a person who may manage the website of a business whose
// engine is linked, otherwise the short page with the customers row and the websites' management screens.
// Both scroll here, as the hub scrolls itself.
Item {
    id: root
    objectName: "management-host"
    // The CloudSession of the signed-in person.
    property QtObject session: null
    // The host's record of pages and gates (UiExtras); null: none.
    property var extras: null
    // The print station running on this device; null: none.
    property var printStation: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // Further sections for the hub, in the shape of BusinessHub's `screens`.
    property var moreScreens: ({})
    // The pages the hub's screens lead to, in the shape of BusinessHub's `hostPages`.
    property var hostPages: ({})
    readonly property alias showsHub: choice.showsHub

    ManagementChoice {
        id: choice
        session: root.session
        wording: root.wording
    }
    Loader {
        id: shown
        anchors.fill: parent
        sourceComponent: choice.showsHub ? hub : simple
    }
    Component {
        id: hub
        BusinessHub {
            session: root.session
            extras: root.extras
            printStation: root.printStation
            wording: root.wording
            moreScreens: root.moreScreens
            hostPages: root.hostPages
        }
    }
    // The short page opens the reward customers over itself, as the hub opens its sections.
    Component {
        id: simple
        HubPages {
            id: simplePages
            objectName: "management-pages"
            home: Component {
                Flickable {
                    contentHeight: shortPage.implicitHeight
                    clip: true
                    ManagementPage {
                        id: shortPage
                        width: parent.width
                        session: root.session
                        wording: root.wording
                        openCustomers: tenant => simplePages.openHubPage(
                            "", rewardCustomersPage,
                            {session: root.session, tenant: tenant, wording: root.wording, pages: simplePages},
                            960, null, true)
                    }
                }
            }
        }
    }
    Component {
        id: rewardCustomersPage
        RewardCustomersPage {}
    }
}
