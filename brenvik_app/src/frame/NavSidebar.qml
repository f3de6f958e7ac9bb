import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Brenvik.Frame
import Brenvik.Views

// The dark menu column of the app frame: the brand with the night switch, the account header, the page
// items from `start` (or the place switcher while the header is expanded) with the footer, and the bottom
// rows. The item list is the first keyboard group; the header, the switcher and the bottom rows come after
// the page area: the frame gives them `chromeHost`, an item after its page area with the menu's geometry.
Rectangle {
    id: root
    // The frame's state (AppFrameState).
    required property QtObject frame
    property int start: 0
    property bool drawer: false
    // {on, toggle} of the night switch.
    property var night: ({})
    // {on, change} of the answering row; null hides it.
    property var answering: null
    // Built below the last item, on the menu's dark background (`onDark` is set when it has one).
    property Component footer: null
    // Where the header and the bottom rows hang; the menu itself when null.
    property Item chromeHost: null
    // Opens support over this item (the frame's content navigator when it has one).
    property Item supportContext: root
    readonly property var accent: root.frame.accent
    readonly property string wording: root.frame.wording
    readonly property int listed: Math.max(0, root.frame.items.length - root.start)
    readonly property alias itemList: list
    // The brand the host placed in the UiExtras above the frame; null for the plain one.
    readonly property Component hostBrand: UiExtras.brandView()
    // The drawer is asked to close before an action.
    signal closeRequested()

    objectName: "frame-side-menu"
    color: root.accent.accentBase

    function tapItem(index) {
        if (root.drawer)
            root.closeRequested();
        root.frame.choose(index);
    }

    Component {
        id: plainBrand
        BrenvikBrand {
            size: 19
            onLight: false
        }
    }

    // The small caption above a group of rows.
    component Label: Text {
        property color colour: root.accent.accentMuted
        text: ""
        textFormat: Text.PlainText
        font.capitalization: Font.AllUppercase
        font.family: Theme.plex
        font.pointSize: 11 * Theme.pt
        font.weight: 600
        font.letterSpacing: 0.8
        color: colour
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 6
        horizontalAlignment: Text.AlignLeft
    }

    // The items and the footer, while the switcher is folded.
    Flickable {
        id: list
        objectName: "frame-menu-items"
        x: 12
        y: top.y + top.height + 10
        width: root.width - 24
        height: Math.max(0, bottom.y - y)
        visible: !root.frame.accountsOpen
        clip: true
        contentWidth: width
        contentHeight: items.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: items
            width: list.width
            spacing: 2

            Label {
                objectName: "frame-menu-caption"
                visible: root.drawer && root.listed > 0
                width: parent.width
                text: FrameTexts.text("Menu", root.wording)
            }
            Repeater {
                model: root.listed
                T.AbstractButton {
                    id: entry
                    readonly property int at: root.start + index
                    readonly property var item: root.frame.items[entry.at] ?? ({})
                    readonly property bool current: entry.at === root.frame.selected
                    readonly property bool selected: entry.current
                    objectName: "nav-" + entry.item.id
                    width: items.width
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 11
                    bottomPadding: 11
                    implicitHeight: topPadding + bottomPadding + Math.max(19, label.implicitHeight)
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: entry.item.label ?? ""
                    Accessible.selected: entry.current
                    onClicked: root.tapItem(entry.at)

                    background: Rectangle {
                        radius: 6
                        color: entry.current ? root.accent.accentFocus
                                             : (entry.hovered ? root.accent.accentRaised : "transparent")
                        Behavior on color {
                            ColorAnimation {
                                duration: Theme.reducedMotion ? 0 : 200
                            }
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Icon {
                            name: entry.current ? (entry.item.selectedIcon ?? "") : (entry.item.icon ?? "")
                            size: 19
                            color: entry.current ? "white" : root.accent.accentText
                        }
                        Text {
                            id: label
                            Layout.fillWidth: true
                            text: entry.item.label ?? ""
                            textFormat: Text.PlainText
                            color: entry.current ? "white" : root.accent.accentText
                            font.family: Theme.plex
                            font.pointSize: 14.5 * Theme.pt
                            font.weight: entry.current ? 600 : 400
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    InnerFocusRing {
                        objectName: "rail-ring-" + entry.item.id
                        anchors.fill: parent
                        radius: 6
                        focusItem: entry
                    }
                }
            }
            Item {
                width: 1
                height: 14
            }
            Loader {
                objectName: "frame-menu-footer"
                width: items.width
                active: root.footer !== null
                sourceComponent: root.footer
                onLoaded: {
                    if (item && "onDark" in item)
                        item.onDark = true;
                }
            }
        }
    }

    // Group three: the brand and header on top, the switcher in the middle while expanded, the bottom rows.
    Item {
        id: chrome
        parent: root.chromeHost !== null ? root.chromeHost : root
        x: 0
        y: 0
        width: root.width
        height: root.height

        ColumnLayout {
            id: top
            x: 12
            y: 14
            width: parent.width - 24
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                // The host's brand (the cloud side's carries its order-food button), else the plain one.
                Loader {
                    objectName: "frame-brand"
                    Layout.fillWidth: true
                    sourceComponent: root.hostBrand !== null ? root.hostBrand : plainBrand
                    onLoaded: {
                        if ("wording" in item)
                            item.wording = Qt.binding(() => root.wording);
                    }
                }
                NightSwitch {
                    on: root.night.on === true
                    toggle: root.night.toggle ?? null
                    wording: root.wording
                }
            }
            AccountHeader {
                Layout.fillWidth: true
                controller: root.frame.controller
                accountsOpen: root.frame.accountsOpen
                wording: root.wording
                onAccountsOpenRequested: open => root.frame.accountsOpen = open
            }
        }

        Loader {
            id: switcherHost
            x: 12
            y: list.y
            width: list.width
            height: list.height
            active: root.frame.accountsOpen
            sourceComponent: PlaceSwitcher {
                controller: root.frame.controller
                drawer: root.drawer
                wording: root.wording
                onDone: root.frame.accountsOpen = false
                onDrawerCloseRequested: root.closeRequested()
            }
        }

        Column {
            id: bottom
            x: 12
            y: parent.height - height - 12
            width: parent.width - 24
            spacing: 2

            Rectangle {
                width: parent.width
                height: 1
                color: root.accent.accentRaised
            }
            Item {
                width: 1
                height: 6
            }
            WhatsNewButton {
                width: parent.width
                session: root.frame.session
                wording: root.wording
                accent: root.accent
            }
            SideMenuRow {
                objectName: "frame-support"
                width: parent.width
                accent: root.accent
                iconName: "help"
                label: FrameTexts.text("Help & support", root.wording)
                tap: () => root.frame.openSupport(root.supportContext)
            }
            AnsweringRow {
                width: parent.width
                visible: root.answering !== null && root.answering !== undefined
                on: root.answering ? root.answering.on === true : false
                change: root.answering ? (root.answering.change ?? null) : null
                wording: root.wording
            }
            SideMenuRow {
                objectName: "frame-settings"
                width: parent.width
                visible: root.frame.settingsIndex >= 0 && root.frame.settingsIndex < root.start
                accent: root.accent
                iconName: "settings"
                label: FrameTexts.text("Settings", root.wording)
                tap: () => root.tapItem(root.frame.settingsIndex)
            }
            SideMenuRow {
                objectName: "frame-sign-out"
                width: parent.width
                visible: root.frame.signOutShown
                accent: root.accent
                iconName: "logout"
                label: FrameTexts.text("Sign out", root.wording)
                tap: () => {
                    if (root.drawer)
                        root.closeRequested();
                    root.frame.signOut();
                }
            }
        }
    }
}
