import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Agreements
import Brenvik.Rewards

// The growth screen's restaurant referral card: a thin bar while the first load runs, a retry button after a
// failure, then the invitation, the referral food credit, the terms with the plans' results and the way to
// the business's own offers. Shows nothing when the person can neither refer nor holds referral credit.
Item {
    id: root
    // The CloudSession of the signed-in person.
    property QtObject session: null
    property string wording: "en"
    // The hub's page host (kept for the card's later pages).
    property var pages: null
    // Called by "Manage your offers"; without it that part is left out.
    property var offersAction: null
    readonly property BusinessInviteCardState state: BusinessInviteCardState {
        id: card
        session: root.session
        wording: root.wording
        offersGiven: typeof root.offersAction === "function"
    }
    readonly property var words: card.words
    objectName: "business-invite-card"
    implicitHeight: card.loading ? loadingBar.implicitHeight : card.failed ? retryButton.implicitHeight
                                                                           : card.shown ? section.implicitHeight : 0
    visible: card.loading || card.failed || card.shown
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: card.start()

    ProgressBar {
        id: loadingBar
        objectName: "business-invite-loading"
        visible: card.loading
        width: root.width
        indeterminate: true
        Accessible.name: root.words.loadingLabel || ""
    }
    Btn {
        id: retryButton
        objectName: "business-invite-retry"
        visible: !card.loading && card.failed
        kind: "ghost"
        iconName: "refresh"
        label: root.words.retry || ""
        press: () => card.retry()
    }
    Section {
        id: section
        objectName: "business-invite-rewards"
        visible: !card.loading && !card.failed && card.shown
        width: root.width
        title: card.title

        ColumnLayout {
            spacing: 12

            Muted {
                objectName: "business-invite-intro"
                visible: card.canRefer
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 14
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: root.words.intro || ""
            }
            InviteInvitation {
                visible: card.canRefer
                card: card
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
            }
            Rectangle {
                visible: card.canRefer
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.colors.lineColor
            }
            RewardCreditBalance {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: card.canRefer ? 0 : 14
                title: root.words.creditTitle || ""
                wording: root.wording
                vouchers: card.vouchers
            }
            Muted {
                objectName: "business-invite-credit-note"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                size: 12.5
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: root.words.creditNote || ""
            }
            ColumnLayout {
                objectName: "business-invite-terms"
                visible: card.termsShown
                property bool open: false
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                Btn {
                    id: termsToggle
                    objectName: "business-invite-terms-toggle"
                    kind: "ghost"
                    small: true
                    iconName: parent.open ? "expand_less" : "expand"
                    label: root.words.termsTitle || ""
                    press: () => { parent.open = !parent.open }
                }
                Repeater {
                    model: parent.open ? card.plans : []
                    ColumnLayout {
                        required property var modelData
                        required property int index
                        objectName: "business-invite-plan-" + index
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            objectName: "business-invite-plan-text-" + parent.index
                            Layout.fillWidth: true
                            text: parent.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13 * Theme.pt
                        }
                        Muted {
                            objectName: "business-invite-plan-results-" + parent.index
                            Layout.fillWidth: true
                            size: 12.5
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            text: parent.modelData.results
                        }
                    }
                }
            }
            LegalLink {
                objectName: "business-invite-terms-link"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                label: root.words.termsLink || ""
                url: card.termsUrl
                fontSize: 14
            }
            Rectangle {
                visible: card.offersGiven
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.colors.lineColor
            }
            Muted {
                objectName: "business-invite-offers-note"
                visible: card.offersGiven
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: root.words.offersNote || ""
            }
            Btn {
                objectName: "business-invite-manage-offers"
                visible: card.offersGiven
                Layout.alignment: Qt.AlignLeft
                Layout.leftMargin: 14
                Layout.bottomMargin: 14
                kind: "ghost"
                iconName: "sparkle"
                label: root.words.manageOffers || ""
                press: () => { if (typeof root.offersAction === "function") root.offersAction() }
            }
        }
    }
}
