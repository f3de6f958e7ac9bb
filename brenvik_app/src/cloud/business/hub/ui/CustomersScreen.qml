import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Hub

// The website members with their orders and points, searched by name, e-mail or phone; a row opens the
// member sheet. The list scrolls inside the screen, so only the rows in sight are made.
Item {
    id: root
    // The hub's page host: openSheet(component, properties, closed).
    property var pages: null
    // The engine model (an AppModel) whose link the requests use.
    property var model: null
    property string wording: "en"
    readonly property alias screenState: screen
    implicitWidth: 640
    implicitHeight: Math.min(list.contentHeight, 1600)

    CustomersScreenState {
        id: screen
        model: root.model
        wording: root.wording
    }
    Component.onCompleted: screen.start()

    function openMember(row) {
        if (!root.pages)
            return
        const properties = {
            "model": root.model,
            "member": screen.memberAt(row),
            "pointsOn": screen.pointsOn,
            "wording": root.wording
        }
        root.pages.openSheet(sheetComponent, properties, function (result) { screen.load() })
    }

    Component {
        id: sheetComponent
        MemberSheet {}
    }

    ListView {
        id: list
        objectName: "customers-list"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: screen.members
        header: ColumnLayout {
            width: list.width
            spacing: 0
            // Set, not implied, so a right-to-left layout turns each text round whatever its language.
            Muted {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: screen.words.intro
            }
            TextInputField {
                id: search
                objectName: "customers-search"
                visible: screen.searchShown
                Layout.fillWidth: true
                Layout.topMargin: 12
                // Room for the icon at the start of the line, which is the right in Persian.
                leftPadding: search.LayoutMirroring.enabled ? 12 : 38
                rightPadding: search.LayoutMirroring.enabled ? 38 : 12
                placeholderText: screen.words.searchHint
                Accessible.name: screen.words.searchHint
                text: screen.query
                onTextEdited: screen.query = text
                Icon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 18
                    color: Theme.colors.inkMuted
                }
            }
            Text {
                objectName: "customers-error"
                horizontalAlignment: Text.AlignLeft
                visible: screen.loadError !== ""
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: screen.loadError
                textFormat: Text.PlainText
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
            Btn {
                objectName: "customers-retry"
                visible: screen.loadError !== ""
                Layout.alignment: Qt.AlignLeft
                Layout.topMargin: 4
                kind: "ghost"
                small: true
                iconName: "refresh"
                label: screen.words.retry
                press: () => screen.load()
            }
            Skeleton {
                objectName: "customers-loading"
                visible: screen.skeletonShown
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.preferredHeight: 288
                layout: Skeleton.List
                label: screen.words.loading
            }
            Panel {
                visible: screen.emptyShown
                Layout.fillWidth: true
                Layout.topMargin: 12
                hInset: 0
                vInset: 0
                EmptyState {
                    objectName: "customers-empty"
                    icon: "groups"
                    title: screen.words.emptyTitle
                    text: screen.words.emptyText
                }
            }
            // The top of the members' card, its rows below as the list's own.
            Rectangle {
                visible: screen.listShown
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: sectionTitle.implicitHeight + 29
                color: Theme.colors.surface
                radius: 10
                border.width: 1
                border.color: Theme.colors.lineColor
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 1
                    anchors.rightMargin: 1
                    height: 12
                    color: Theme.colors.surface
                }
                Text {
                    id: sectionTitle
                    objectName: "customers-count"
                    horizontalAlignment: Text.AlignLeft
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 20
                    anchors.rightMargin: 20
                    y: 14
                    text: screen.countTitle
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.bricolage
                    font.pointSize: 17 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: Theme.colors.lineColor
                }
            }
        }
        delegate: Rectangle {
            id: row
            required property int index
            required property string memberKey
            required property string title
            required property string initials
            required property string contact
            required property string ordersText
            required property string pointsText
            required property bool last
            objectName: row.memberKey
            width: list.width
            implicitHeight: content.implicitHeight + 28 + (row.last ? 0 : 1)
            color: Theme.colors.surface
            // Reached by Tab like a button, and opened with Return or Space.
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: row.title
            Accessible.onPressAction: root.openMember(row.index)
            Keys.onReturnPressed: root.openMember(row.index)
            Keys.onEnterPressed: root.openMember(row.index)
            Keys.onSpacePressed: root.openMember(row.index)
            onActiveFocusChanged: {
                if (row.activeFocus)
                    list.positionViewAtIndex(row.index, ListView.Contain)
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openMember(row.index)
            }
            RowLayout {
                id: content
                x: 20
                y: 14
                width: row.width - 40
                spacing: 14
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 20
                    color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.18)
                    Text {
                        anchors.centerIn: parent
                        visible: row.initials !== ""
                        text: row.initials
                        textFormat: Text.PlainText
                        color: Theme.amber
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.Bold
                    }
                    Icon {
                        anchors.centerIn: parent
                        visible: row.initials === ""
                        name: "person"
                        size: 20
                        color: Theme.amber
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "member-title"
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        visible: row.contact !== ""
                        Layout.fillWidth: true
                        text: row.contact
                        textFormat: Text.PlainText
                        color: Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        // Left to right in either layout, like the text itself.
                        LayoutMirroring.enabled: false
                        horizontalAlignment: root.LayoutMirroring.enabled ? Text.AlignRight : Text.AlignLeft
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        spacing: 6
                        Pill {
                            label: row.ordersText
                        }
                        Pill {
                            visible: row.pointsText !== ""
                            label: row.pointsText
                            tone: "amber"
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                visible: row.activeFocus
                color: "transparent"
                radius: 6
                border.width: 2
                border.color: Theme.accent.accentFocus
            }
            // The card's sides, and under every row but the last a divider.
            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: Theme.colors.lineColor
            }
            Rectangle {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: Theme.colors.lineColor
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.colors.lineColor
            }
        }
        footer: Item {
            width: list.width
            implicitHeight: screen.nobodyShown ? nobody.implicitHeight + 48 : 0
            Muted {
                id: nobody
                objectName: "customers-nobody"
                visible: screen.nobodyShown
                y: 24
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: screen.words.nobody
            }
        }
    }
}
