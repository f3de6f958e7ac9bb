import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Views
import Brenvik.Money

// The "Get paid online" page: the fee terms, the card payment account with its provider links, the customer
// link with its QR code followed by the automatic acceptance and refund policy panels, how website customers
// pay and the recent card payments with refunds. Everything it shows comes from the page state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property PaymentsPageState model: PaymentsPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property var view: page.view
    readonly property var words: page.words
    readonly property var status: root.view.status || ({})
    readonly property var fees: root.view.fees || ({})
    readonly property var bring: root.view.bring || ({})
    readonly property bool busy: root.view.busy === true
    readonly property bool rtl: root.wording !== "en"
    // The automatic acceptance panel, shown between the customer link and the refund policy; none when
    // null.
    property Component autoAcceptPanel: null
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    component Heading: Text {
        property int size: 18
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(size)
    }
    component Note: Muted {
        Layout.fillWidth: true
        size: 13
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    component Gap: Item {
        Layout.preferredHeight: 18
    }
    // One radio choice of the website mode.
    component ModeChoice: Rectangle {
        id: choice
        property string value: ""
        property string title: ""
        property string note: ""
        readonly property bool checked: root.view.mode === choice.value
        Layout.fillWidth: true
        implicitHeight: choiceColumn.implicitHeight + 16
        radius: 8
        color: choice.checked ? Theme.colors.surface : "transparent"
        border.color: Theme.colors.lineColor
        TapHandler {
            onTapped: page.chooseMode(choice.value, root)
        }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 10
            Rectangle {
                Layout.alignment: Qt.AlignTop
                width: 16
                height: 16
                radius: 8
                border.color: Theme.colors.ink
                color: choice.checked ? Theme.colors.ink : "transparent"
            }
            ColumnLayout {
                id: choiceColumn
                Layout.fillWidth: true
                spacing: 2
                Heading {
                    size: 14
                    text: choice.title
                }
                Note {
                    text: choice.note
                }
            }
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
                objectName: "payments-refresh"
                iconName: "refresh"
                label: root.words.refresh || ""
                press: () => page.reload()
            }
        }

        Panel {
            objectName: "payments-fees"
            visible: root.fees.shown === true
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 8
                Heading {
                    text: root.words.feesTitle || ""
                }
                Repeater {
                    model: root.fees.lines || []
                    Text {
                        required property var modelData
                        objectName: modelData.key
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        text: root.escaped(modelData.plain) + (modelData.bold !== "" ? "<b>" + root.escaped(modelData.bold) + "</b>" : "")
                    }
                }
                Note {
                    visible: root.fees.demo === true
                    text: root.words.demo || ""
                }
                Note {
                    objectName: "fee-next"
                    visible: text !== ""
                    text: root.fees.next || ""
                }
                Note {
                    objectName: "fee-install"
                    visible: text !== ""
                    text: root.fees.install || ""
                }
                Note {
                    text: root.words.aiNote || ""
                }
                PanelFold {
                    objectName: "fee-details-fold"
                    Layout.fillWidth: true
                    key: "fee-details"
                    title: root.words.feeDetails || ""
                    ColumnLayout {
                        spacing: 8
                        Note {
                            objectName: "fee-pitch"
                            visible: text !== ""
                            text: root.fees.pitch || ""
                        }
                        Note {
                            objectName: "fee-card-costs"
                            text: root.fees.cardNote || ""
                        }
                    }
                }
            }
        }
        Gap {
            visible: root.fees.shown === true
        }

        Skeleton {
            objectName: "payments-loading"
            visible: root.view.waiting === true
            Layout.fillWidth: true
            Layout.preferredHeight: 288
            layout: Skeleton.Settings
            label: root.words.title || ""
        }

        Panel {
            objectName: "payments-failed"
            visible: root.view.failed === true
            Layout.fillWidth: true
            EmptyState {
                icon: "cloud_off"
                title: root.words.loadFailed || ""
                text: root.view.error || ""
                action: Component {
                    Btn {
                        objectName: "payments-retry"
                        label: root.words.tryAgain || ""
                        press: () => page.reload()
                    }
                }
            }
        }

        ColumnLayout {
            visible: root.view.loaded === true
            Layout.fillWidth: true
            spacing: 0

            Panel {
                objectName: "payments-status"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Heading {
                            size: 20
                            Layout.fillWidth: false
                            text: root.words.cardPayments || ""
                        }
                        Pill {
                            objectName: "payments-badge"
                            label: root.status.badge || ""
                            tone: root.status.tone || "neutral"
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                    Note {
                        objectName: "payments-status-text"
                        text: root.status.text || ""
                    }
                    Note {
                        visible: root.status.payoutShown === true
                        text: root.words.payouts || ""
                    }
                    Text {
                        objectName: "payout-to"
                        visible: root.status.payoutShown === true
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        text: root.status.payoutLine || ""
                    }
                    Note {
                        objectName: "payments-not-in-country"
                        visible: root.status.notInCountry === true
                        text: root.words.notInCountry || ""
                    }
                    Note {
                        objectName: "payments-not-available"
                        visible: root.status.notAvailable === true
                        text: root.words.notAvailable || ""
                    }
                    Note {
                        objectName: "payments-cannot-manage"
                        visible: root.status.cannotManage === true
                        text: root.words.cannotManage || ""
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 10
                        Btn {
                            objectName: "payments-connect"
                            visible: root.status.connectShown === true
                            kind: "primary"
                            iconName: "open_in_new"
                            label: root.status.connectLabel || ""
                            enabled: root.status.linksEnabled === true
                            press: () => page.openConnect(root)
                        }
                        Btn {
                            objectName: "payments-choose-mode"
                            visible: root.status.chooseModeShown === true
                            kind: "primary"
                            iconName: "arrow_downward"
                            label: root.words.chooseMode || ""
                            press: () => page.scrollIntoView(website, root)
                        }
                        Btn {
                            objectName: "payments-dashboard"
                            visible: root.status.dashboardShown === true
                            iconName: "account_balance"
                            label: root.status.dashboardLabel || ""
                            enabled: root.status.linksEnabled === true
                            press: () => page.openDashboard(root)
                        }
                    }
                }
            }

            Gap {
                visible: root.bring.shown === true
            }
            Panel {
                objectName: "payments-bring"
                visible: root.bring.shown === true
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Heading {
                        text: root.words.bringTitle || ""
                    }
                    Text {
                        objectName: "bring-pitch"
                        visible: text !== ""
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.weight: root.bring.pitchBold === true ? Font.DemiBold : Font.Normal
                        font.pointSize: (root.bring.pitchBold === true ? 14 : 13.5) * Theme.pt
                        text: root.bring.pitch || ""
                    }
                    Note {
                        objectName: "bring-note"
                        visible: text !== ""
                        text: root.bring.note || ""
                    }
                    Text {
                        objectName: "bring-new-customers"
                        visible: text !== ""
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.weight: Font.DemiBold
                        font.pointSize: 13.5 * Theme.pt
                        text: root.bring.count || ""
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 16
                        Rectangle {
                            width: 140
                            height: 140
                            color: "white"
                            Image {
                                objectName: "bring-qr"
                                anchors.fill: parent
                                anchors.margins: 4
                                smooth: false
                                fillMode: Image.PreserveAspectFit
                                source: root.bring.qr || ""
                            }
                        }
                        ColumnLayout {
                            width: Math.min(360, parent.width)
                            spacing: 8
                            Text {
                                objectName: "bring-link"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                text: root.bring.link || ""
                            }
                            Btn {
                                objectName: "bring-copy"
                                small: true
                                iconName: "content_copy"
                                label: root.words.copyLink || ""
                                press: () => page.copyLink(root)
                            }
                            Note {
                                objectName: "bring-counts"
                                text: root.bring.counts || ""
                            }
                        }
                    }
                    Note {
                        text: root.words.websiteNote || ""
                    }
                }
            }

            Gap {
                visible: autoAccept.active
            }
            Loader {
                id: autoAccept
                objectName: "payments-auto-accept"
                active: root.bring.shown === true && root.autoAcceptPanel !== null
                visible: autoAccept.active
                Layout.fillWidth: true
                sourceComponent: root.autoAcceptPanel
            }
            Gap {
                visible: refundPolicy.active
            }
            Loader {
                id: refundPolicy
                objectName: "payments-refund-policy"
                active: root.bring.shown === true
                visible: refundPolicy.active
                Layout.fillWidth: true
                sourceComponent: RefundPolicyPanel {
                    session: root.session
                    wording: root.wording
                }
            }

            Gap {
                visible: root.view.websiteShown === true
            }
            Panel {
                id: website
                objectName: "payments-website"
                visible: root.view.websiteShown === true
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    Heading {
                        text: root.words.onWebsite || ""
                    }
                    Note {
                        objectName: "mode-error"
                        visible: text !== ""
                        text: root.view.modeError || ""
                    }
                    ModeChoice {
                        objectName: "mode-off"
                        visible: (root.view.modeError || "") === ""
                        value: ""
                        title: root.words.modeOff || ""
                        note: root.words.modeOffNote || ""
                    }
                    ModeChoice {
                        objectName: "mode-yes"
                        visible: (root.view.modeError || "") === ""
                        value: "yes"
                        title: root.words.modeYes || ""
                        note: root.words.modeYesNote || ""
                    }
                    ModeChoice {
                        objectName: "mode-only"
                        visible: (root.view.modeError || "") === ""
                        value: "only"
                        title: root.words.modeOnly || ""
                        note: root.words.modeOnlyNote || ""
                    }
                }
            }

            Gap {
                visible: root.view.paymentsShown === true
            }
            Panel {
                objectName: "payments-list"
                visible: root.view.paymentsShown === true
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Heading {
                        text: root.words.recent || ""
                    }
                    Note {
                        objectName: "payments-none"
                        visible: (root.view.payments || []).length === 0
                        text: root.words.noPayments || ""
                    }
                    Repeater {
                        model: root.view.payments || []
                        RowLayout {
                            id: row
                            required property var modelData
                            objectName: "payment-" + modelData.id
                            Layout.fillWidth: true
                            spacing: 10
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "payment-title-" + row.modelData.id
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.weight: Font.DemiBold
                                    font.pointSize: 13.5 * Theme.pt
                                    text: row.modelData.title
                                }
                                Muted {
                                    objectName: "payment-detail-" + row.modelData.id
                                    Layout.fillWidth: true
                                    size: 12
                                    horizontalAlignment: Text.AlignLeft
                                    text: row.modelData.detail
                                }
                            }
                            Pill {
                                objectName: "payment-pill-" + row.modelData.id
                                label: row.modelData.pill
                                tone: row.modelData.tone
                            }
                            Btn {
                                objectName: "refund-" + row.modelData.id
                                visible: row.modelData.refundShown === true
                                small: true
                                label: row.modelData.refundLabel
                                enabled: !root.busy
                                press: () => page.refund(row.modelData.id, root)
                            }
                        }
                    }
                    Note {
                        text: root.words.olderNote || ""
                    }
                }
            }
        }
    }

    function escaped(text) {
        return (text || "").replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
