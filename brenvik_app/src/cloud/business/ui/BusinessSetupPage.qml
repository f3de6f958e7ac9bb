import QtQuick
import Brenvik.Hub
import Brenvik.SignIn
import Brenvik.Cloud.Connectors
import Brenvik.BusinessPages

// The whole business set-up as a page: the flow with every step's body under the bar of ways out, on a page
// host of its own where the menu screen and the connect-AI sheet open. Without an engine it asks the type
// and the name and creates the business; with one it sets up that business's engine app. `done(finished)`
// tells the flow ended.
HubPages {
    id: root
    property QtObject session: null
    property QtObject appState: null
    // The business's engine model; none on the add-business stage.
    property QtObject engine: null
    // "en", "fa" or "faDigits".
    property string wording: appState ? appState.wording : "en"
    // The website step's level picker, from the website pages when they are built.
    property Component levelPicker: null
    readonly property var flowState: root.homePage && root.homePage.childItem ? root.homePage.childItem.flowState
                                                                             : null
    signal done(bool finished)
    objectName: "business-setup"
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    home: Component {
        SetupExit {
            id: exit
            session: root.session
            appState: root.appState
            child: flowView
            // Its "Continue later" saves the set-up for later; a business that has its app may then be
            // opened, its hub's set-up card leading back here.
            canLeave: exit.childItem ? exit.childItem.flowState.canLeave : false
            onChildItemChanged: if (childItem) childItem.flowState.useExit(exit.exitState)
            onLeave: if (exit.childItem) exit.childItem.flowState.leave()
        }
    }

    Component {
        id: flowView
        BusinessSetupFlow {
            session: root.session
            engine: root.engine
            wording: root.wording
            stepBodies: ({
                    "details": detailsBody,
                    "place": placeBody,
                    "hours": hoursBody,
                    "photos": photosBody,
                    "menu": menuBody,
                    "ordering": orderingBody,
                    "tables": tablesBody,
                    "payouts": payoutsBody,
                    "website": websiteBody,
                    "done": doneBody
                })
            connectAi: () => root.openSheet(connectSheet, {session: root.session, wording: root.wording})
            doneAction: finished => root.done(finished)
        }
    }

    Component { id: detailsBody; SetupDetailsBody {} }
    Component { id: placeBody; SetupPlaceBody {} }
    Component { id: hoursBody; SetupHoursBody {} }
    Component { id: photosBody; SetupPhotosBody {} }
    Component {
        id: menuBody
        SetupMenuBody {
            openMenu: closed => root.openHubPage("", menuScreen, {
                    pages: root,
                    model: root.engine,
                    session: root.session,
                    wording: root.wording,
                    address: root.flowState ? root.flowState.address : ""
                }, 0, closed, true)
        }
    }
    Component { id: orderingBody; SetupOrderingBody {} }
    Component { id: tablesBody; SetupTablesBody {} }
    Component { id: payoutsBody; SetupPayoutsBody {} }
    Component {
        id: websiteBody
        SetupWebsiteBody {
            levelPicker: root.levelPicker
        }
    }
    Component { id: doneBody; SetupDoneBody {} }
    Component {
        id: menuScreen
        MenuScreen {}
    }
    Component {
        id: connectSheet
        ConnectAiSheet {}
    }
}
