import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.SignIn

// The stage "joinInvite": the invite that came by link and the invitations listed for the account, the
// e-mail confirmation while one is held back, and "Not now". The state decides every text and action.
BrandedScreen {
    id: root
    property QtObject session: null
    property QtObject appState: null
    readonly property alias screenState: joining
    objectName: "join-invite-screen"
    maxWidth: 460
    wording: joining.locale

    JoinInviteScreenState {
        id: joining
        session: root.session
        locale: root.appState && root.appState.locale ? root.appState.locale : "en"
    }

    Connections {
        target: joining
        function onFailed(text) {
            if (root.appState && root.appState.messageArea)
                root.appState.messageArea.show(text)
        }
    }

    Text {
        objectName: "join-title"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: joining.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(28)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Muted {
        objectName: "join-signed-in"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        size: 14
        text: joining.signedInLine
    }

    Panel {
        objectName: "join-pending"
        visible: joining.hasPending
        width: parent ? parent.width : 0
        ColumnLayout {
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                LogoBox {
                    Layout.alignment: Qt.AlignTop
                    icon: "sign_in_group_add"
                    highlighted: true
                }
                Text {
                    objectName: "join-pending-sentence"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: joining.pendingSentence
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.4
                }
            }
            Btn {
                objectName: "join"
                visible: !joining.wrongAccount
                Layout.fillWidth: true
                kind: "primary"
                big: true
                label: joining.pendingJoinLabel
                press: joining.busy ? null : function() { joining.joinPending() }
            }
        }
    }

    Column {
        objectName: "join-invites"
        visible: joining.invites.length > 0
        width: parent ? parent.width : 0
        spacing: 12
        Repeater {
            model: joining.invites
            Panel {
                id: card
                required property var modelData
                objectName: "invite-" + card.modelData.inviteId
                width: parent ? parent.width : 0
                ColumnLayout {
                    spacing: 14
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        LogoBox {
                            Layout.alignment: Qt.AlignTop
                            icon: card.modelData.icon
                            highlighted: true
                        }
                        Text {
                            objectName: "invite-sentence"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: card.modelData.sentence
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            lineHeightMode: Text.ProportionalHeight
                            lineHeight: 1.4
                        }
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignRight
                        spacing: 8
                        Btn {
                            objectName: "decline-" + card.modelData.inviteId
                            label: "Decline"
                            press: joining.busy ? null : function() { joining.decline(card.modelData.inviteId) }
                        }
                        Btn {
                            objectName: "join-" + card.modelData.inviteId
                            kind: "primary"
                            label: card.modelData.joinLabel
                            press: joining.busy ? null : function() { joining.join(card.modelData.inviteId) }
                        }
                    }
                }
            }
        }
    }

    Panel {
        objectName: "invite-confirm-email"
        visible: joining.showEmailConfirm
        width: parent ? parent.width : 0
        ColumnLayout {
            spacing: 14
            Text {
                objectName: "invite-confirm-text"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: joining.emailWaitText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
            }
            ConfirmEmailPanel {
                Layout.fillWidth: true
                model: joining.showEmailConfirm ? joining.confirmPanel : null
            }
            Btn {
                objectName: "check-again"
                Layout.alignment: Qt.AlignRight
                kind: "ghost"
                label: "I opened the link"
                press: joining.busy ? null : function() { joining.checkAgain() }
            }
        }
    }

    Text {
        objectName: "join-message"
        visible: text !== ""
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: joining.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Btn {
        objectName: "join-later"
        anchors.left: parent ? parent.left : undefined
        kind: "ghost"
        label: "Not now"
        press: joining.busy ? null : function() { joining.later() }
    }
}
