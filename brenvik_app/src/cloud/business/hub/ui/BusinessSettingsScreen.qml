import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home
import Brenvik.Hub
import Brenvik.PayInPerson

// The hub's "Details and settings": rows that each open where one part of the business is set up, then the
// setting panels that load and save themselves, each only where BusinessSettingsState says it applies.
Item {
    id: root
    // The hub's page host (openHubPage).
    property var pages: null
    // The hub's HubScope, as a value.
    property var scope
    property QtObject session: null
    // The engine model of the business (the calls screen reads its lines through it).
    property var engineModel: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The screens and panels of other areas, supplied by the host. Each page is opened as a hub page and
    // given "scope", "session", "wording" and "tenant"; a row whose page is not supplied is not shown.
    // The till sale's page is also given "pence", "app" and "description"; unless the host gives another, it
    // is the in-person payment page.
    property Component detailsPage: null
    property Component socialLinksPage: null
    property Component orderingPage: null
    property Component staffTipsPage: null
    property Component partnerPage: null
    property Component paymentsPage: null
    property Component websitesPage: null
    property Component orderAlertsPage: null
    property Component billingPage: null
    property Component reportsPage: null
    property Component inPersonPaymentPage: Component { PayInPersonScreen {} }
    // The panels are given the same; the features panel calls its "changed" handler after each change.
    property Component featuresPanel: null
    property Component vatPanel: null
    property Component driverReceiptsPanel: null
    property Component ownFeePanel: null
    property Component inPersonCheckoutPanel: null
    readonly property BusinessSettingsState state: BusinessSettingsState {
        id: st
        wording: root.wording
        scope: root.scope
        // Rows whose page the host did not supply are left out.
        offered: Object.keys(root.pageOf).filter(key => root.pageOf[key] !== null)
                       .concat(["settings-calls"], root.inPersonPaymentPage ? ["settings-take-card"] : [])
        onOpened: (key) => root.openPage(key)
    }
    readonly property var words: st.words
    objectName: "settings-page"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    // What each row's page is made from.
    readonly property var pageOf: ({
        "settings-details": root.detailsPage,
        "settings-social-links": root.socialLinksPage,
        "settings-ordering": root.orderingPage,
        "settings-staff-tips": root.staffTipsPage,
        "settings-partner": root.partnerPage,
        "settings-payments": root.paymentsPage,
        "settings-websites": root.websitesPage,
        "settings-order-alerts": root.orderAlertsPage,
        "settings-billing": root.billingPage,
        "settings-manager": root.reportsPage
    })
    // Rows whose page carries its own heading, so that the hub page's bar shows none.
    property var headedPages: []
    // The screens after which the overview is asked for again.
    readonly property var reloadsAfter: ["settings-details", "settings-ordering"]

    function pageProperties(extra) {
        const properties = {"scope": st.shownScope, "session": root.session, "wording": root.wording,
                            "tenant": st.tenant}
        for (const key in extra)
            properties[key] = extra[key]
        return properties
    }

    function tap(key) {
        if (key === "settings-payments")
            st.openGuarded(key, "payments")
        else if (key === "settings-billing")
            st.openGuarded(key, "billing")
        else if (key === "settings-take-card")
            saleDialog.open()
        else
            root.openPage(key)
    }

    function openPage(key) {
        if (!root.pages)
            return
        const title = key === "settings-partner" ? root.words["settings-partner.title"]
                                                 : root.words[key + ".title"]
        if (key === "settings-calls") {
            root.pages.openHubPage(title, callsPage, {"session": root.session, "model": root.engineModel,
                                                      "wording": root.wording, "initialTab": 0}, 0, null)
            return
        }
        const page = root.pageOf[key]
        if (!page)
            return
        const extra = key === "settings-partner" ? {"footer": st.cardPayments ? partnerFooter : null} : {}
        const reload = root.reloadsAfter.indexOf(key) >= 0
        root.pages.openHubPage(title, page, root.pageProperties(extra), 0,
                               reload ? () => st.reload(root) : null, root.headedPages.indexOf(key) >= 0)
    }

    function startSale(typed) {
        const amount = st.tillAmount(typed)
        if (amount.problem !== undefined) {
            saleDialog.problem = amount.problem
            return
        }
        saleDialog.close()
        if (!root.pages || !root.inPersonPaymentPage)
            return
        // The page carries its own title bar.
        root.pages.openHubPage(root.words["settings-take-card.title"], root.inPersonPaymentPage,
                               root.pageProperties({"pence": amount.pence, "description": "Sale at the till",
                                                    "app": st.app}), 0, null, true)
    }

    Component {
        id: callsPage
        CallsScreen {}
    }

    Component {
        id: partnerFooter
        Btn {
            objectName: "partner-payments"
            kind: "primary"
            label: root.words.openCardPayments
            enabled: st.paymentsAllowed
            press: () => st.openGuarded("settings-payments", "payments")
        }
    }

    component SettingsRows: Section {
        id: section
        property var rows: []
        Layout.fillWidth: true
        Repeater {
            model: section.rows
            Tile {
                required property var modelData
                required property int index
                objectName: modelData.key
                title: modelData.title
                subtitle: modelData.text
                noDivider: index === section.rows.length - 1
                tap: () => root.tap(modelData.key)
                leading: Component { HubBadge { iconName: modelData.icon } }
            }
        }
    }

    component HostedPanel: Loader {
        property string key: ""
        Layout.fillWidth: true
        visible: active && sourceComponent !== null
        active: sourceComponent !== null
        onLoaded: {
            for (const name of ["scope", "session", "wording", "tenant"]) {
                if (item.hasOwnProperty(name))
                    item[name] = Qt.binding(() => root.pageProperties({})[name])
            }
            if (item.hasOwnProperty("changed"))
                item.changed = () => st.reload(root)
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        BusinessLanguageSwitch {
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }
        SettingsRows {
            objectName: "settings-your-business"
            visible: st.businessRows.length > 0
            title: root.words.yourBusiness
            rows: st.businessRows
        }
        SettingsRows {
            objectName: "settings-services"
            visible: st.serviceRows.length > 0
            title: root.words.websiteAndServices
            rows: st.serviceRows
        }
        HostedPanel {
            objectName: "settings-features"
            sourceComponent: st.featuresShown ? root.featuresPanel : null
        }
        Repeater {
            model: st.adminPanels
            HostedPanel {
                required property string modelData
                objectName: modelData
                key: modelData
                sourceComponent: modelData.startsWith("restaurant-vat-") ? root.vatPanel
                               : modelData.startsWith("driver-receipts-") ? root.driverReceiptsPanel
                               : modelData.startsWith("own-fee-") ? root.ownFeePanel
                               : root.inPersonCheckoutPanel
            }
        }
        // Keyed by the app, so that another app gets a fresh panel.
        Repeater {
            model: st.socialPanel !== "" ? [st.socialPanel] : []
            SocialPanel {
                required property string modelData
                objectName: modelData
                Layout.fillWidth: true
                scope: st.shownScope
                wording: root.wording
            }
        }
        SettingsRows {
            objectName: "settings-more"
            visible: st.moreShown
            title: root.words.more
            rows: st.moreRows
        }
    }

    Popup {
        id: saleDialog
        property string problem: ""
        objectName: "sale-dialog"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        padding: 20
        width: Math.min(400, (parent ? parent.width : 400) - 32)
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 3) : 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: {
            problem = ""
            amountField.text = ""
            amountField.forceActiveFocus()
        }
        background: Rectangle {
            color: Theme.colors.surface
            radius: 14
            border.color: Theme.colors.lineColor
        }
        contentItem: ColumnLayout {
            spacing: 12
            LayoutMirroring.enabled: root.wording !== "en"
            LayoutMirroring.childrenInherit: true
            Text {
                objectName: "sale-title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.words.saleAmount
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.DemiBold
            }
            RowLayout {
                Layout.fillWidth: true
                // Amounts read left to right.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                Text {
                    text: "£ "
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                TextInputField {
                    id: amountField
                    objectName: "sale-amount"
                    Layout.fillWidth: true
                    Accessible.name: root.words.saleAmount
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    horizontalAlignment: TextInput.AlignLeft
                    maximumLength: 32
                    onTextEdited: saleDialog.problem = ""
                    onAccepted: root.startSale(text)
                }
            }
            Text {
                objectName: "sale-problem"
                Layout.fillWidth: true
                visible: saleDialog.problem !== ""
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: saleDialog.problem
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
            Btn {
                objectName: "sale-next"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                label: root.words.next
                press: () => root.startSale(amountField.text)
            }
        }
    }
}
