import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.SignIn

// The stage "workspace": the person's workspaces to choose from, their invitations and the ways out. The
// state decides every text and action; this view lays them out. The list scrolls in place, so a person in
// very many businesses only builds the rows in view.
BrandedScreen {
    id: root
    property QtObject session: null
    property QtObject appState: null
    readonly property alias screenState: chooser
    objectName: "workspace-screen"
    maxWidth: 460
    wording: chooser.locale

    WorkspaceScreenState {
        id: chooser
        session: root.session
        locale: root.appState && root.appState.locale ? root.appState.locale : "en"
    }

    Connections {
        target: chooser
        function onFailed(text) {
            if (root.appState && root.appState.messageArea)
                root.appState.messageArea.show(text)
        }
    }

    Text {
        objectName: "ws-title"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: chooser.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(28)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Muted {
        objectName: "ws-signed-in"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        size: 14
        text: chooser.signedInLine
    }

    Panel {
        objectName: "ws-list"
        visible: chooser.workspaces.count > 0
        width: parent ? parent.width : 0
        hInset: 0
        vInset: 0

        ListView {
            id: list
            objectName: "ws-list-view"
            implicitHeight: Math.min(contentHeight, 432)
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: chooser.workspaces
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: row
                required property string workspaceId
                required property string slug
                required property string name
                required property string subtitle
                required property bool suspended
                required property bool chosen
                required property bool last
                objectName: "ws-" + row.slug
                width: ListView.view ? ListView.view.width : 0
                height: tile.implicitHeight
                activeFocusOnTab: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: row.name
                Accessible.description: row.subtitle
                Accessible.checkable: true
                Accessible.checked: row.chosen
                Keys.onSpacePressed: chooser.choose(row.workspaceId)
                Keys.onReturnPressed: chooser.choose(row.workspaceId)
                Keys.onEnterPressed: chooser.choose(row.workspaceId)

                Tile {
                    id: tile
                    width: parent.width
                    title: row.name
                    subtitle: row.subtitle
                    noDivider: row.last
                    tap: function() { chooser.choose(row.workspaceId) }
                    leading: Component {
                        Icon {
                            objectName: "ws-radio"
                            name: row.chosen ? "radio_on" : "radio_off"
                            size: 22
                            color: row.chosen ? "#F2A93B" : Theme.colors.inkMuted
                        }
                    }
                    trailing: row.suspended ? suspendedPill : null
                }
                Rectangle {
                    anchors.fill: parent
                    visible: row.activeFocus
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.colors.blueInk
                    radius: 4
                }
            }
        }
    }
    Component {
        id: suspendedPill
        Pill {
            objectName: "ws-suspended"
            label: "Suspended"
            tone: "red"
        }
    }

    Btn {
        objectName: "ws-invitations"
        visible: chooser.invitationCount > 0
        anchors.left: parent ? parent.left : undefined
        iconName: "sign_in_mail"
        label: chooser.invitationsLabel
        press: chooser.opening ? null : function() { chooser.openInvitations() }
    }

    Text {
        objectName: "ws-message"
        visible: text !== ""
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: chooser.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Btn {
        objectName: "continue"
        width: parent ? parent.width : 0
        kind: "primary"
        big: true
        label: chooser.continueLabel
        press: chooser.canContinue ? function() { chooser.openChosen() } : null
    }

    OrderFoodLink {
        anchors.left: parent ? parent.left : undefined
        wording: chooser.locale
    }
    Btn {
        objectName: "ws-sign-out"
        anchors.left: parent ? parent.left : undefined
        kind: "ghost"
        label: "Sign out"
        press: function() { chooser.signOut() }
    }
}
