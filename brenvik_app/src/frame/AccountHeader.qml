import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The account header at the top of the side menu: who is signed in and in which place. A tap expands or
// collapses the place switcher, a hold switches back to the account used before (or expands the switcher
// when there is none). The frame owns accountsOpen and sets it from accountsOpenRequested.
T.AbstractButton {
    id: root
    // The accounts controller in scope, or null.
    property QtObject controller: null
    property bool accountsOpen: false
    // "en", "fa" or "faDigits".
    property string wording: "en"
    signal accountsOpenRequested(bool open)

    objectName: "sidebar-accounts"
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 9
    bottomPadding: 9
    implicitWidth: leftPadding + rightPadding + line.implicitWidth
    implicitHeight: topPadding + bottomPadding + line.implicitHeight

    Accessible.role: Accessible.Button
    Accessible.name: header.accessibleLabel
    // Qt 6.4 has no expanded state for assistive technology: the button reads as pressed while expanded.
    Accessible.checkable: true
    Accessible.checked: root.accountsOpen

    AccountHeaderState {
        id: header
        controller: root.controller
        accountsOpen: root.accountsOpen
        wording: root.wording
        onExpandRequested: root.accountsOpenRequested(true)
    }

    onClicked: root.accountsOpenRequested(!root.accountsOpen)
    onPressAndHold: header.quickSwitch(root)

    background: Rectangle {
        radius: 10
        color: root.accountsOpen ? Theme.accent.accentFocus
                                 : Qt.rgba(Theme.accent.accentRaised.r, Theme.accent.accentRaised.g,
                                           Theme.accent.accentRaised.b, 0.55)
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.amber
    }

    contentItem: RowLayout {
        id: line
        spacing: 10
        AccountAvatar {
            radius: 18
            account: header.face
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "sidebar-account-name"
                Layout.fillWidth: true
                text: header.title
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: 600
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                SideDot {
                    side: "business"
                    size: 9
                }
                Text {
                    objectName: "sidebar-role"
                    Layout.fillWidth: true
                    text: header.placeText
                    textFormat: Text.PlainText
                    color: Theme.accent.accentText
                    font.family: Theme.plex
                    font.pointSize: 12 * Theme.pt
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        Icon {
            objectName: "sidebar-accounts-chevron"
            name: root.accountsOpen ? "expand_less" : "frame_unfold"
            size: 20
            color: Theme.accent.accentMuted
        }
    }
}
