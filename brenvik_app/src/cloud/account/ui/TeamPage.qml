import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Account

// The team of the current business: who is in it and what the signed-in person may change about each,
// the invitation form, whom each phone line rings, and what each role can do. Every rule and text comes
// from the page's model; the page loads when it is first shown and after every change.
Item {
    id: root
    objectName: "team-page"
    // The CloudSession the page works in.
    property var session: null
    // "en", "fa" or "faDigits"; empty: the localisation above.
    property string wording: ""
    // The page host that opened the page (openHubPage); without one the drivers on duty are not offered.
    property var pages: null
    readonly property alias model: team
    readonly property var words: team.words
    readonly property string arrangement: team.arrangementFor(list.inner)
    implicitWidth: 1100
    implicitHeight: 900

    // The drivers on duty of the current workspace, on the host's stack (the drivers module's page).
    function openDrivers() {
        root.pages.openHubPage("", Qt.createComponent("qrc:/Brenvik/Drivers/DriversPage.qml"),
                               { session: root.session, wording: root.wording !== "" ? root.wording : "en" }, 0,
                               null, true)
    }

    TeamPageModel {
        id: team
        session: root.session
        wording: root.wording
    }

    // One list for the whole page, so that only the rows in view (and a margin) are made: the page head,
    // the invite card and the head of "People" above the rows, whom the lines ring and the roles below.
    ListView {
        id: list
        objectName: "team-flick"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 600
        ScrollBar.vertical: ScrollBar {}
        model: team.people
        readonly property real inner: list.width - 48

        header: Item {
            width: list.width
            implicitHeight: column.implicitHeight + 24
            ColumnLayout {
                id: column
                x: 24
                y: 24
                width: list.inner
                spacing: 18
                PageHead {
                    Layout.fillWidth: true
                    title: root.words.title
                    subtitle: root.words.subtitle
                }
                Btn {
                    objectName: "team-drivers"
                    visible: root.pages !== null && root.session !== null && root.session.workspaceId !== ""
                    iconName: "local_shipping"
                    label: root.words.driversOnDuty
                    press: () => root.openDrivers()
                }
                Text {
                    objectName: "team-error"
                    visible: team.error !== ""
                    Layout.fillWidth: true
                    text: team.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }

                Panel {
                    objectName: "invite-card"
                    visible: team.inviteShown
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        Text {
                            Layout.fillWidth: true
                            text: root.words.inviteTitle
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font: Theme.titleFont(17)
                        }
                        Muted {
                            Layout.fillWidth: true
                            text: root.words.inviteText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 12
                            Field {
                                width: Math.min(320, column.width - 40)
                                label: root.words.email
                                TextInputField {
                                    id: emailField
                                    objectName: "invite-email"
                                    Layout.fillWidth: true
                                    text: team.email
                                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                    horizontalAlignment: Text.AlignLeft
                                    LayoutMirroring.enabled: false
                                    onTextEdited: team.email = emailField.text
                                    onAccepted: team.invite()
                                }
                            }
                            Field {
                                width: 170
                                label: root.words.role
                                Dropdown {
                                    objectName: "invite-role"
                                    Layout.fillWidth: true
                                    items: team.inviteRoles
                                    value: team.inviteRole
                                    change: v => team.inviteRole = v
                                }
                            }
                            Field {
                                width: 220
                                label: root.words.screen
                                Dropdown {
                                    objectName: "invite-section"
                                    Layout.fillWidth: true
                                    items: team.screens
                                    value: team.inviteSection
                                    change: v => team.inviteSection = v
                                }
                            }
                            Item {
                                implicitWidth: sendButton.implicitWidth
                                implicitHeight: 64
                                Btn {
                                    id: sendButton
                                    objectName: "invite-send"
                                    anchors.bottom: parent.bottom
                                    kind: "primary"
                                    label: root.words.send
                                    press: team.sending ? null : () => team.invite()
                                }
                            }
                        }
                        Repeater {
                            model: team.inviteNotes
                            delegate: Muted {
                                required property string modelData
                                required property int index
                                objectName: "invite-note-" + index
                                Layout.fillWidth: true
                                text: modelData
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "team-people"
                    Layout.fillWidth: true
                    Layout.bottomMargin: -18
                    implicitHeight: peopleHead.implicitHeight + 28 + (team.loading ? 236 : 0)
                    color: Theme.colors.surface
                    border.width: 1
                    border.color: Theme.colors.lineColor
                    radius: 10
                    Text {
                        id: peopleHead
                        x: 20
                        y: 14
                        text: root.words.people
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font: Theme.titleFont(16)
                    }
                    Skeleton {
                        objectName: "team-loading"
                        visible: team.loading
                        x: 20
                        y: peopleHead.implicitHeight + 28
                        width: parent.width - 40
                        height: 220
                        layout: Skeleton.List
                        label: root.words.loading
                    }
                }
            }
        }

        delegate: Loader {
            id: rowLoader
            required property var model
            required property int index
            x: 24
            width: list.inner
            sourceComponent: rowLoader.model.kind === "invite" ? inviteRow : memberRow
            Rectangle {
                z: -1
                anchors.fill: parent
                color: Theme.colors.surface
                Rectangle { width: 1; height: parent.height; color: Theme.colors.lineColor }
                Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: Theme.colors.lineColor }
                Rectangle {
                    visible: rowLoader.index === list.count - 1
                    y: parent.height - 1
                    width: parent.width
                    height: 1
                    color: Theme.colors.lineColor
                }
            }
            Component {
                id: memberRow
                TeamMemberRow {
                    row: rowLoader.model
                    page: team
                    arrangement: root.arrangement
                    last: rowLoader.index === list.count - 1
                }
            }
            Component {
                id: inviteRow
                TeamInviteRow {
                    row: rowLoader.model
                    page: team
                    last: rowLoader.index === list.count - 1
                }
            }
        }

        footer: Item {
            width: list.width
            implicitHeight: footerColumn.implicitHeight + 42
            ColumnLayout {
                id: footerColumn
                x: 24
                y: 18
                width: list.inner
                spacing: 18
                Section {
                    objectName: "team-lines"
                    visible: team.linesShown
                    Layout.fillWidth: true
                    title: root.words.linesTitle
                    Muted {
                        leftPadding: 20
                        rightPadding: 20
                        text: root.words.linesIntro
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Repeater {
                        model: team.lines
                        delegate: Item {
                            id: lineRow
                            required property var modelData
                            objectName: modelData.key
                            implicitHeight: lineBody.implicitHeight + 24
                            RowLayout {
                                id: lineBody
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.leftMargin: 20
                                anchors.rightMargin: 20
                                spacing: 14
                                Icon {
                                    name: "call"
                                    size: 20
                                    color: Theme.colors.inkMuted
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 4
                                    Text {
                                        objectName: "line-number-" + lineRow.modelData.lineId
                                        Layout.fillWidth: true
                                        text: lineRow.modelData.number
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.weight: Font.DemiBold
                                        font.pointSize: 13.5 * Theme.pt
                                    }
                                    Muted {
                                        objectName: "line-summary-" + lineRow.modelData.lineId
                                        Layout.fillWidth: true
                                        text: lineRow.modelData.summary
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                                Btn {
                                    objectName: "line-change-" + lineRow.modelData.lineId
                                    small: true
                                    label: root.words.change
                                    press: () => team.editRing(lineRow.modelData.lineId)
                                }
                            }
                        }
                    }
                }

                Section {
                    objectName: "team-roles"
                    Layout.fillWidth: true
                    title: root.words.rolesTitle
                    Repeater {
                        model: team.roleRows
                        delegate: Item {
                            id: roleRow
                            required property var modelData
                            required property int index
                            implicitHeight: roleBody.implicitHeight + 20
                            ColumnLayout {
                                id: roleBody
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.leftMargin: 20
                                anchors.rightMargin: 20
                                spacing: 2
                                Text {
                                    Layout.fillWidth: true
                                    text: roleRow.modelData.label
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.weight: Font.DemiBold
                                    font.pointSize: 13 * Theme.pt
                                }
                                Muted {
                                    Layout.fillWidth: true
                                    text: roleRow.modelData.blurb
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            Rectangle {
                                visible: roleRow.index < 3
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                height: 1
                                color: Theme.colors.lineColor
                            }
                        }
                    }
                }
            }
        }
    }
}
