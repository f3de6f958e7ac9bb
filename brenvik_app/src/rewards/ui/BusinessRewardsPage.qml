import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Dishes
import Brenvik.Rewards

// The till's scan and stamp: the stamp cards, the scanner set-up or the scan field, the scanned customer's
// cards with the sale to record, and the receipt. Everything shown and every action is the state's.
Item {
    id: root
    objectName: "business-rewards-page"
    // The CloudSession of the signed-in person: the page sends with its client, on its workspace (unless a
    // tenant is given), and shows the card list and the customers button by that workspace's grants.
    property QtObject session: null
    property string tenant: ""
    property bool openSetup: false
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // A page host of the hub's shape (openHubPage), for the editor and the customers page.
    property var pages: null
    // A state made elsewhere (tests); otherwise the page's own over the session.
    property BusinessRewardsPageState given: null
    readonly property BusinessRewardsPageState state: root.given ? root.given : own
    readonly property var words: root.state.words
    // Without a height of its own (a host that lays it out by width) it is as tall as what it shows.
    implicitHeight: bar.y + bar.implicitHeight + 12 + column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    BusinessRewardsPageState {
        id: own
        wording: root.wording
        openSetup: root.openSetup
        tenant: root.given ? "" : root.tenant
        session: root.given ? null : root.session
    }

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    RowLayout {
        id: bar
        x: 16
        y: 12
        width: root.width - 32
        Text {
            objectName: "business-rewards-title"
            Layout.fillWidth: true
            text: root.words.title || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
        Btn {
            objectName: "scanner-setup-button"
            visible: root.state.scanner !== ""
            kind: "ghost"
            small: true
            iconName: "settings"
            label: ""
            ToolTip.visible: hovered
            ToolTip.text: root.words.setupTooltip || ""
            press: () => root.state.showSetup()
        }
    }
    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(720, scroller.width - 32)
            x: (scroller.width - width) / 2
            spacing: 14

            Line {
                objectName: "business-rewards-error"
                visible: root.state.error !== ""
                text: root.state.error
                color: Theme.colors.redInk
            }
            Spinner {
                objectName: "business-rewards-loading"
                visible: !root.state.loaded && root.state.error === ""
            }
            Btn {
                objectName: "business-rewards-retry"
                visible: root.state.retryShown
                label: root.words.retry || ""
                press: () => root.state.retry()
            }
            Line {
                objectName: "rewards-not-available"
                visible: root.state.availability === "off"
                text: root.words.notAvailable || ""
            }

            ColumnLayout {
                visible: root.state.availability === "on"
                Layout.fillWidth: true
                spacing: 14

                TillCardList {
                    visible: root.state.canManageCards
                    page: root.state
                    pages: root.pages
                    tenant: root.state.tenant
                }
                PanelFold {
                    key: "scanner-setup-fold"
                    visible: root.state.scanner === ""
                    Layout.fillWidth: true
                    title: root.words.setupTitle || ""
                    initiallyOpen: root.state.setupOpen
                    ScannerSetupSheet {
                        page: root.state
                        wording: root.wording
                    }
                }
                TillSaleForm {
                    visible: root.state.scanner !== ""
                    page: root.state
                    wording: root.wording
                }
                Btn {
                    objectName: "rewards-customers"
                    visible: root.state.canSeeCustomers
                    label: root.words.customers || ""
                    press: () => {
                        if (root.pages)
                            root.pages.openHubPage("", customersPage,
                                                   { "session": root.session, "tenant": root.state.tenant,
                                                     "wording": root.wording, "pages": root.pages },
                                                   960, null, true)
                    }
                }
            }
        }
    }
    Component {
        id: customersPage
        RewardCustomersPage {}
    }
    RewardQrCamera {
        anchors.fill: parent
        camera: root.state.camera
    }
}
