import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Money

// The business wallet on the billing page: balances, gifts, this month against the spending limits, recent
// alerts, top-ups and activity; in the compact form only the gifts and the texts top-up.
Item {
    id: root
    property QtObject session: null
    property string wording: "en"
    // The texts-only form of the earlier packages.
    property bool compact: false
    // An asset key whose top-up group scrolls into view, or "".
    property string focusAsset: ""
    // The price of a call minute in pence.
    property int minutePence: 30
    property bool canBuy: false
    // The billing page's reload count: a change reloads the wallet.
    property int reloadCount: 0
    readonly property BusinessWalletSectionState model: BusinessWalletSectionState {
        id: section
        session: root.session
        wording: root.wording
        textsOnly: root.compact
        focusAsset: root.focusAsset
        minutePence: root.minutePence
        canBuy: root.canBuy
        reloadCount: root.reloadCount
    }
    readonly property var words: section.words
    readonly property bool ready: section.status === "ready"
    objectName: "billing-wallet"
    implicitHeight: panel.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    component GiftLines: ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: section.gifts
            delegate: Line {
                required property var modelData
                objectName: modelData.key
                text: modelData.text
                font.pointSize: 13 * Theme.pt
            }
        }
    }

    Panel {
        id: panel
        objectName: root.compact && root.ready ? "billing-texts" : "wallet-panel"
        width: root.width

        ColumnLayout {
            spacing: 0

            Skeleton {
                objectName: "wallet-loading"
                visible: section.status === "loading"
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                layout: Skeleton.List
                label: root.words.loading || ""
            }

            // A failed load, in both forms.
            ColumnLayout {
                visible: section.status === "failed"
                Layout.fillWidth: true
                spacing: 6
                Heading {
                    objectName: "wallet-title"
                    text: root.words.title || ""
                }
                Line {
                    objectName: "wallet-failed"
                    text: root.words.failed || ""
                }
                Btn {
                    objectName: "wallet-retry"
                    kind: "ghost"
                    small: true
                    label: root.words.tryAgain || ""
                    press: section.loading ? null : () => section.refresh()
                }
            }

            // The compact form: the gifts and the texts top-up.
            ColumnLayout {
                visible: root.ready && root.compact
                Layout.fillWidth: true
                spacing: 0
                GiftLines {
                    visible: section.gifts.length > 0
                    Layout.bottomMargin: 12
                }
                WalletTopupSection {
                    model: root.compact ? section.topup : null
                }
            }

            // The full form.
            ColumnLayout {
                visible: root.ready && !root.compact
                Layout.fillWidth: true
                spacing: 0
                Heading {
                    objectName: "wallet-heading"
                    text: root.words.title || ""
                }
                Muted {
                    objectName: "wallet-intro"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 16
                    size: 13
                    text: root.words.intro || ""
                    horizontalAlignment: Text.AlignLeft
                }

                WalletSection {
                    first: true
                    title: root.words.balance || ""
                    Flow {
                        objectName: "wallet-balances"
                        Layout.fillWidth: true
                        spacing: 40
                        Repeater {
                            model: section.tiles
                            delegate: WalletBalanceTile {
                                required property var modelData
                                objectName: modelData.key
                                label: modelData.label
                                value: modelData.value
                                notes: modelData.notes
                            }
                        }
                    }
                    GiftLines {
                        visible: section.gifts.length > 0
                        Layout.topMargin: 8
                    }
                }

                WalletSection {
                    title: root.words.thisMonth || ""
                    Repeater {
                        model: section.usageLines
                        delegate: Line {
                            required property var modelData
                            objectName: modelData.key
                            text: modelData.text
                        }
                    }
                    Item {
                        implicitHeight: 6
                    }
                    Repeater {
                        model: section.limitLines
                        delegate: Line {
                            required property var modelData
                            objectName: modelData.key
                            text: modelData.text
                        }
                    }
                    Muted {
                        objectName: "wallet-no-limits"
                        visible: section.limitLines.length === 0
                        Layout.fillWidth: true
                        size: 13
                        text: root.words.noLimits || ""
                        horizontalAlignment: Text.AlignLeft
                    }
                    WalletLimitsButton {
                        visible: section.limitsButtonShown
                        Layout.topMargin: 10
                        model: section.limits
                    }
                    Text {
                        objectName: "wallet-alerts"
                        visible: section.alerts.length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        text: root.words.alerts || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: section.alerts
                        delegate: Line {
                            required property var modelData
                            objectName: modelData.key
                            text: modelData.text
                            font.pointSize: 13 * Theme.pt
                        }
                    }
                }

                WalletTopupSection {
                    model: root.compact ? null : section.topup
                }

                WalletSection {
                    visible: section.activityCount > 0
                    title: root.words.activity || ""
                    Muted {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 6
                        size: 13
                        text: root.words.activityNote || ""
                        horizontalAlignment: Text.AlignLeft
                    }
                    // Rows are made as they scroll into view: a long log costs only what is shown.
                    ListView {
                        id: activity
                        objectName: "wallet-activity"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(activity.contentHeight, 420)
                        clip: true
                        interactive: activity.contentHeight > activity.height
                        boundsBehavior: Flickable.StopAtBounds
                        model: section.activity
                        delegate: Item {
                            id: row
                            required property string key
                            required property string day
                            required property string text
                            required property string amount
                            required property bool signed
                            readonly property real rest: activity.width - 96 - 12
                            objectName: row.key
                            width: activity.width
                            height: Math.max(dayText.implicitHeight, description.implicitHeight) + 8
                            Muted {
                                id: dayText
                                x: 0
                                y: 4
                                width: 96
                                size: 12.5
                                text: row.day
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                id: description
                                objectName: row.key + "-text"
                                x: 96
                                y: 4
                                width: row.rest * 3 / 5
                                text: row.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                            }
                            Text {
                                objectName: row.key + "-amount"
                                x: 96 + row.rest * 3 / 5 + 12
                                y: 4
                                width: row.rest * 2 / 5
                                text: row.amount
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignRight
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                            }
                        }
                    }
                }
            }
        }
    }
}
