import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Settings
import Brenvik.SignIn
import Brenvik.Money

// The Plan & billing page: the banners, the current package with the month's usage (or, for a plan of the
// current catalogue, the full wallet), the website and the numbers paid monthly, the domains, the plans and
// the minute packs. Everything it shows comes from the page state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The asset whose top-up the wallet offers first, or "".
    property string focusAsset: ""
    readonly property BillingPageState model: BillingPageState {
        id: page
        session: root.session
        wording: root.wording
        focusAsset: root.focusAsset
    }
    readonly property var view: page.view
    readonly property var words: page.words
    readonly property bool busy: root.view.busy === true
    readonly property bool rtl: root.wording !== "en"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(18)
    }
    component Note: Muted {
        Layout.fillWidth: true
        size: 13
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    // A renew-or-end line with its "Cancel" button, flowing on one wrapping line.
    component Renewal: Flow {
        id: renewal
        property string suffix: ""
        property var line: ({})
        property var cancel: null
        Layout.fillWidth: true
        spacing: 10
        Text {
            id: renewalLine
            objectName: "renewal-" + renewal.suffix
            width: Math.min(renewalWidth.implicitWidth, renewal.width)
            text: renewal.line.text || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: renewal.line.ends === true ? Theme.colors.redInk : Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.DemiBold
            NaturalWidth { id: renewalWidth; of: renewalLine }
        }
        Btn {
            objectName: "cancel-" + renewal.suffix
            visible: renewal.line.cancelShown === true
            kind: "ghost"
            small: true
            label: renewal.line.cancelLabel || ""
            enabled: !root.busy
            press: renewal.cancel
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        PageHead {
            Layout.fillWidth: true
            title: root.words.title || ""
            subtitle: root.words.subtitle || ""
            Btn {
                objectName: "billing-purchase-history"
                visible: root.view.history === true
                iconName: "receipt_long"
                label: root.words.purchaseHistory || ""
                press: () => page.purchaseHistory(root)
            }
            Btn {
                objectName: "billing-refresh"
                iconName: "refresh"
                label: root.words.refresh || ""
                press: () => page.reload()
            }
        }

        Skeleton {
            objectName: "billing-loading"
            visible: root.view.waiting === true
            Layout.fillWidth: true
            Layout.preferredHeight: 288
            layout: Skeleton.Settings
            label: root.words.loading || ""
        }

        Panel {
            objectName: "billing-failed"
            visible: root.view.failed === true
            Layout.fillWidth: true
            EmptyState {
                icon: "public_off"
                title: root.words.loadFailed || ""
                text: root.view.error || ""
                action: Component {
                    Btn {
                        objectName: "billing-retry"
                        label: root.words.tryAgain || ""
                        press: () => page.reload()
                    }
                }
            }
        }

        // Made only once a load has finished: the sections below load their own data.
        Loader {
            id: body
            objectName: "billing-body"
            active: root.view.loaded === true
            visible: active
            Layout.fillWidth: true
            sourceComponent: sections
        }
    }

    Component {
        id: sections
        ColumnLayout {
            width: body.width
            spacing: 0
            readonly property bool currentLayout: root.view.currentLayout === true

            PaymentProblemBanner {
                Layout.fillWidth: true
                session: root.session
                wording: root.wording
                billingFrom: page
            }
            UnpaidPlanBanner {
                Layout.fillWidth: true
                session: root.session
                wording: root.wording
                billingFrom: page
            }
            Loader {
                active: !parent.currentLayout
                visible: active
                Layout.fillWidth: true
                sourceComponent: AiLimitBanner {
                    session: root.session
                    wording: root.wording
                }
            }
            Grid {
                objectName: "billing-top"
                Layout.fillWidth: true
                columns: parent.currentLayout ? 1 : 2
                BillingPackagePanel {
                    pkg: root.view.package || ({})
                    words: root.words
                    busy: root.busy
                    cancel: () => page.cancel("package", "", root)
                }
                Loader {
                    active: root.view.usage !== undefined
                    visible: active
                    sourceComponent: BillingUsagePanel {
                        usage: root.view.usage || ({})
                        words: root.words
                    }
                }
            }
            Item {
                Layout.preferredHeight: 16
            }
            Loader {
                active: !parent.currentLayout
                visible: active
                Layout.fillWidth: true
                sourceComponent: UsageReportSection {
                    session: root.session
                    wording: root.wording
                    reloadCount: page.reloadCount
                }
            }
            Loader {
                active: !parent.currentLayout
                visible: active
                Layout.fillWidth: true
                sourceComponent: AiUsageSection {
                    session: root.session
                    wording: root.wording
                    reloadCount: page.reloadCount
                }
            }
            Item {
                visible: !parent.currentLayout
                Layout.preferredHeight: 16
            }
            // Another workspace gets a new wallet section.
            Loader {
                id: wallet
                readonly property string tenant: root.view.tenant || ""
                Layout.fillWidth: true
                onTenantChanged: {
                    wallet.active = false
                    wallet.active = true
                }
                sourceComponent: BusinessWalletSection {
                    session: root.session
                    wording: root.wording
                    compact: root.view.currentLayout !== true
                    focusAsset: root.focusAsset
                    minutePence: root.view.minutePence || 30
                    canBuy: root.view.canBuy === true
                    reloadCount: page.reloadCount
                }
            }

            ColumnLayout {
                objectName: "billing-website"
                visible: root.view.websiteShown === true
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 6
                Heading {
                    text: root.words.website || ""
                }
                Note {
                    objectName: "website-free"
                    text: root.words.websiteFree || ""
                }
                Renewal {
                    visible: root.view.website !== undefined && root.view.website.renewal === true
                    Layout.topMargin: 4
                    suffix: "website"
                    line: root.view.website || ({})
                    cancel: () => page.cancel("website", "", root)
                }
            }

            Loader {
                active: root.view.admin === true
                visible: active
                Layout.fillWidth: true
                Layout.topMargin: 16
                sourceComponent: DomainsSection {
                    session: root.session
                    wording: root.wording
                }
            }

            ColumnLayout {
                objectName: "billing-numbers"
                visible: root.view.numbersShown === true
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 6
                Heading {
                    text: root.words.numbersTitle || ""
                }
                Note {
                    objectName: "numbers-note"
                    text: root.view.numbersNote || ""
                }
                Panel {
                    Layout.fillWidth: true
                    Column {
                        spacing: 8
                        Repeater {
                            model: root.view.numbers || []
                            RowLayout {
                                required property var modelData
                                objectName: "monthly-" + modelData.id
                                width: parent.width
                                spacing: 10
                                Text {
                                    Layout.preferredWidth: 170
                                    text: modelData.number
                                    textFormat: Text.PlainText
                                    LayoutMirroring.enabled: false
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: Theme.plexMono
                                    font.pointSize: 13 * Theme.pt
                                }
                                Muted {
                                    objectName: "monthly-price-" + modelData.id
                                    visible: modelData.price !== ""
                                    Layout.preferredWidth: 110
                                    size: 13
                                    text: modelData.price
                                }
                                Renewal {
                                    suffix: "number-" + modelData.id
                                    line: modelData
                                    cancel: () => page.cancel("number", modelData.id, root)
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "billing-plans"
                visible: root.view.plansShown === true
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 0
                Heading {
                    text: root.words.businessPlans || ""
                }
                Note {
                    objectName: "plans-note"
                    Layout.topMargin: 4
                    text: root.view.plansNote || ""
                }
                Grid {
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    columns: 3
                    Repeater {
                        model: root.view.plans || []
                        PlanCard {
                            required property var modelData
                            card: modelData
                            choose: modelData.choosable === true ? () => page.choosePlan(modelData.code, root) : null
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "billing-packs"
                visible: root.view.packsShown === true
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 0
                Heading {
                    text: root.words.buyMinutes || ""
                }
                Note {
                    objectName: "packs-note"
                    Layout.topMargin: 4
                    text: root.view.packsNote || ""
                }
                Grid {
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    columns: 3
                    Repeater {
                        model: root.view.packs || []
                        Panel {
                            required property var modelData
                            objectName: "pack-" + modelData.code
                            Column {
                                spacing: 8
                                Text {
                                    width: parent.width
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font: Theme.titleFont(18)
                                }
                                Text {
                                    width: parent.width
                                    text: modelData.price
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 15 * Theme.pt
                                    font.weight: Font.DemiBold
                                }
                                Muted {
                                    width: parent.width
                                    size: 13
                                    text: modelData.rate
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Btn {
                                    objectName: "pack-buy-" + modelData.code
                                    width: parent.width
                                    kind: "amber"
                                    label: modelData.button
                                    enabled: modelData.enabled === true
                                    press: () => page.buyPack(modelData.code, root)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
