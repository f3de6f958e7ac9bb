import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Account

// One invitation: the address (left to right), what it is for and where it stands, its state, and sending
// it again or cancelling it.
Item {
    id: root
    required property var row
    required property TeamPageModel page
    property bool last: false
    objectName: root.row.key
    implicitHeight: body.implicitHeight + 24

    RowLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 14
        Icon {
            name: "mailbox"
            size: 20
            color: Theme.colors.inkMuted
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "invite-email-" + root.row.rowId
                Layout.fillWidth: true
                text: root.row.title
                textFormat: Text.PlainText
                // An address reads left to right in every wording.
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
                font.pointSize: 13.5 * Theme.pt
            }
            Muted {
                objectName: "invite-sub-" + root.row.rowId
                Layout.fillWidth: true
                text: root.row.subLine
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        Pill {
            objectName: "invite-state-" + root.row.rowId
            label: root.row.stateLabel
            tone: root.row.inviteState === "waiting" ? "amber" : "red"
        }
        Btn {
            objectName: "invite-again-" + root.row.rowId
            small: true
            kind: "ghost"
            label: root.page.words.sendAgain
            press: () => root.page.sendAgain(root.row.rowId)
        }
        Btn {
            objectName: "invite-cancel-" + root.row.rowId
            small: true
            kind: "ghost"
            label: root.row.cancelLabel
            press: () => root.page.cancelInvite(root.row.rowId)
        }
    }
    Rectangle {
        visible: !root.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
