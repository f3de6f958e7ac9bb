import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home
import Brenvik.Settings
import Brenvik.Printing
import Brenvik.Hub
import Brenvik.PayInPerson
import Brenvik.Rewards

// The business's shared devices: device accounts, printers, card readers, this device's rewards scanner and
// the dining-room screen, each group only where DevicesScreenState says it applies.
Item {
    id: root
    // The hub's page host (openHubPage, openSheet).
    property var pages: null
    // The hub's HubScope, as a value.
    property var scope
    // The print station running above the hub on this device; null: none.
    property var printStation: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property DevicesScreenState state: DevicesScreenState {
        id: st
        printStation: root.printStation
        wording: root.wording
        scope: root.scope
    }
    readonly property var words: st.words
    objectName: "devices-page"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    function openPrinters() {
        const page = st.makePrintersPage()
        if (!root.pages || !page)
            return
        root.pages.openHubPage(root.words.printers, printersBody, {"pageModel": page}, 0,
                               () => st.dropPrintersPage(page))
    }

    // The card readers page over the business, with its app; the readers line is read again once it closes.
    function openCardReaders() {
        if (!root.pages)
            return
        root.pages.openHubPage(root.words.readersRow, cardReadersBody,
                               {"session": st.session, "tenant": st.tenant, "wording": root.wording,
                                "app": st.app},
                               720, () => st.fill(), true)
    }

    // The rewards page opened for the scanner set-up; the row's line is read again once it closes.
    function openRewardsScanner() {
        if (!root.pages)
            return
        root.pages.openHubPage(root.words.scannerRow, rewardsBody,
                               {"session": st.session, "tenant": st.tenant, "wording": root.wording,
                                "openSetup": true, "pages": root.pages},
                               960, () => st.fill(), true)
    }

    Component {
        id: rewardsBody
        BusinessRewardsPage {}
    }

    Component {
        id: cardReadersBody
        CardReadersPage {}
    }

    Component {
        id: printersBody
        Item {
            id: printersHolder
            property var pageModel: null
            property var hubPage: null
            implicitHeight: 900
            PrintersPage {
                anchors.fill: parent
                pageModel: printersHolder.pageModel
            }
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        DeviceAccountsPanel {
            Layout.fillWidth: true
            visible: st.accountsShown && !model.hidden
            session: st.session
            wording: root.wording
            refreshEvery: 15000
        }
        Section {
            objectName: "devices-printers-group"
            Layout.fillWidth: true
            visible: st.printersShown
            title: root.words.printers
            Tile {
                objectName: "devices-printers"
                title: root.words.printersRow
                subtitle: root.words.printersLine
                noDivider: true
                tap: () => root.openPrinters()
                leading: Component { HubBadge { iconName: "receipt_long" } }
            }
        }
        Section {
            objectName: "devices-cards-group"
            Layout.fillWidth: true
            visible: st.cardsShown
            title: root.words.cards
            Tile {
                objectName: "devices-card-readers"
                title: root.words.readersRow
                subtitle: st.readersText
                noDivider: true
                tap: () => root.openCardReaders()
                leading: Component { HubBadge { iconName: "point_of_sale" } }
            }
        }
        // The dining-room screen sheet is not part of this build, so the screens group, whose row only opens
        // it, is left out.
        Section {
            objectName: "devices-scanners-group"
            Layout.fillWidth: true
            visible: st.scannerShown
            title: root.words.scanners
            // The row tells how this device scans and opens the rewards page with the scanner set-up first.
            Tile {
                objectName: "devices-scanner"
                title: root.words.scannerRow
                subtitle: st.scannerText
                noDivider: true
                tap: () => root.openRewardsScanner()
                leading: Component { HubBadge { iconName: "photo_camera" } }
            }
        }
    }
}
