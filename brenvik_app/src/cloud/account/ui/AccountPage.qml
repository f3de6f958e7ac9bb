import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud
import Brenvik.SignIn
import Brenvik.Safety
import Brenvik.Agreements
import Brenvik.Settings
import Brenvik.Money
import Brenvik.Account

// The Account tab: the person's sign-in, their security panels, the open workspace with the invitations,
// a business of their own and signing out, privacy and account deletion, then the support line and the
// legal links.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // Views shown near the end of the page, each after a gap.
    property list<Component> extraViews
    readonly property AccountPageState pageState: page
    objectName: "account-page"
    implicitHeight: column.implicitHeight

    // A row of the workspace section: title, muted line and, at its end, the row's button.
    component AccountRow: Item {
        id: row
        property string title: ""
        property string subtitle: ""
        property bool noDivider: false
        default property alias action: slot.data
        implicitHeight: line.implicitHeight + 28 + (row.noDivider ? 0 : 1)
        RowLayout {
            id: line
            x: 20
            y: 14
            width: row.width - 40
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Muted {
                    Layout.fillWidth: true
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Item {
                id: slot
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
        Rectangle {
            visible: !row.noDivider
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.lineColor
        }
    }

    AccountPageState {
        id: page
        session: root.session
        wording: root.wording
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 16

        DeviceSignInSetting {
            Layout.fillWidth: true
            session: root.session
            locale: page.language
        }
        PageHead {
            objectName: "account-head"
            Layout.fillWidth: true
            title: page.words.accountTitle
            subtitle: page.words.accountSubtitle
        }
        Panel {
            Layout.fillWidth: true
            hInset: 0
            vInset: 0
            Tile {
                id: connectorsRow
                objectName: "account-connectors"
                width: parent ? parent.width : 0
                noDivider: true
                title: page.words.connectorsTitle
                subtitle: page.words.connectorsSubtitle
                leading: Component {
                    Icon {
                        name: "hub"
                        size: 22
                        color: Theme.colors.ink
                    }
                }
                trailing: Component {
                    Icon {
                        name: "safety_chevron"
                        size: 20
                        color: Theme.colors.inkMuted
                        // Points to the end of the reading direction.
                        rotation: root.wording.startsWith("fa") ? 180 : 0
                    }
                }
                tap: () => page.openConnectors(connectorsRow)
            }
        }
        Panel {
            Layout.fillWidth: true
            hInset: 0
            vInset: 0
            Tile {
                id: tipsRow
                objectName: "account-staff-tips"
                width: parent ? parent.width : 0
                noDivider: true
                title: page.words.staffTipsTitle
                subtitle: page.words.staffTipsSubtitle
                leading: Component {
                    Icon {
                        name: "receipt_long"
                        size: 22
                        color: Theme.colors.ink
                    }
                }
                trailing: Component {
                    Icon {
                        name: "safety_chevron"
                        size: 20
                        color: Theme.colors.inkMuted
                        rotation: root.wording.startsWith("fa") ? 180 : 0
                    }
                }
                tap: () => page.openTipRecords(tipsRow)
            }
        }
        NotificationMute {
            visible: page.hasWorkspace
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }

        Panel {
            objectName: "account-confirm-email"
            visible: page.confirmEmailShown
            Layout.fillWidth: true
            Loader {
                width: parent ? parent.width : 0
                active: page.confirmEmailShown
                sourceComponent: ColumnLayout {
                    ConfirmEmailPanelState {
                        id: confirm
                    }
                    Component.onCompleted: confirm.startForSession(root.session, page.language, false)
                    ConfirmEmailPanel {
                        Layout.fillWidth: true
                        model: confirm
                    }
                }
            }
        }

        AccountCredentials {
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }
        TransferOffersPanel {
            // Takes no gap of the column while it has nothing to show.
            visible: implicitHeight > 0
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }
        ChangeEmailPanel {
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }

        PhoneVerificationPanel {
            Layout.fillWidth: true
            session: root.session
            locale: page.language
        }
        TwoStepPanel {
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }
        TrustedDevicesPanel {
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }
        MarketNotifyPanel {
            visible: page.marketNotifyShown
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }

        Section {
            objectName: "account-workspace"
            Layout.fillWidth: true
            title: page.words.workspace
            AccountRow {
                objectName: "account-workspace-row"
                title: page.workspaceName
                subtitle: page.roleText
            }
            AccountRow {
                objectName: "account-invitations"
                visible: page.invitationCount > 0
                title: page.invitationsTitle
                subtitle: page.words.invitationsSubtitle
                Btn {
                    objectName: "show-invitations"
                    label: page.words.show
                    kind: "primary"
                    small: true
                    press: () => page.showInvitations(root)
                }
            }
            AccountRow {
                objectName: "create-own-business"
                visible: page.createOwnShown
                title: page.words.createOwn
                subtitle: page.words.createOwnSubtitle
                Btn {
                    objectName: "create-own-business-go"
                    label: page.words.create
                    small: true
                    press: () => page.startOwnBusiness()
                }
            }
            AccountRow {
                objectName: "account-sign-out"
                noDivider: true
                title: page.words.signOut
                subtitle: page.words.signOutSubtitle
                Btn {
                    objectName: "sign-out"
                    label: page.words.signOut
                    kind: "danger"
                    small: true
                    press: () => page.signOut()
                }
            }
        }

        TransferGivePanel {
            visible: page.giveBusinessShown && implicitHeight > 0
            Layout.fillWidth: true
            session: root.session
            wording: root.wording
        }

        Section {
            objectName: "account-privacy"
            visible: page.hasMe
            Layout.fillWidth: true
            title: page.words.privacy
            BlockedPeopleTile {
                session: root.session
                wording: root.wording
            }
        }
        Section {
            objectName: "account-delete"
            visible: page.hasMe
            Layout.fillWidth: true
            title: page.words.deleteAccount
            DeleteAccountTile {
                session: root.session
                email: page.email
                ownsBusiness: page.ownsBusiness
                wording: root.wording
            }
        }

        Repeater {
            model: root.extraViews
            delegate: Loader {
                required property Component modelData
                Layout.fillWidth: true
                sourceComponent: modelData
            }
        }

        Muted {
            objectName: "account-support"
            Layout.fillWidth: true
            Layout.topMargin: -8
            text: page.supportLine
            textFormat: Text.PlainText
            size: 12.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        LegalLinks {
            Layout.alignment: Qt.AlignLeft
            Layout.topMargin: -8
            wording: root.wording
        }
    }
}
