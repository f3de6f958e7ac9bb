import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame
import Brenvik.Views
import Brenvik.WebPlace

// The shell around the owner pages: at least 900 wide the side menu stands beside the page area, which
// stacks the pages opened from the body; narrower, the first items become bottom tabs and the menu moves
// into a drawer that lists the rest. The page area carries the frame's scope for the pages inside it.
FocusScope {
    id: root
    // Maps of "icon", "selectedIcon", "label" and "id", in menu order.
    property var items: []
    // The current item; any index out of range: none.
    property int selected: 0
    property string side: "business"
    // The current page.
    property Component body: null
    property int maxTabs: 4
    // Below the last menu item, on the menu's dark background.
    property Component footer: null
    // {on, toggle}.
    property var night: ({})
    // {on, change}; null hides the answering row.
    property var answering: null
    property int settingsIndex: -1
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // Where the waits are measured; the system clock when null.
    property QtObject timers: null
    readonly property alias frameState: frameModel
    readonly property bool wide: frameModel.wide
    // The content navigator of the wide layout; null on a narrow window.
    readonly property Item contentPages: layout.item && layout.item.pages ? layout.item.pages : null
    // Opens the page at an index.
    signal select(int index)

    AppFrameState {
        id: frameModel
        items: root.items
        selected: root.selected
        maxTabs: root.maxTabs
        settingsIndex: root.settingsIndex
        side: root.side
        dark: Theme.dark
        wording: root.wording
        session: root.session
        timers: root.timers
        width: root.Window.width > 0 ? root.Window.width : root.width
        onSelectRequested: index => root.select(index)
        onResetPagesRequested: {
            if (root.contentPages)
                root.contentPages.reset();
        }
    }

    // The current page, keeping its scroll offset under the current item's id.
    Component {
        id: page
        ScrollMemory {
            pageId: frameModel.currentId
            timers: root.timers
            Loader {
                anchors.fill: parent
                sourceComponent: root.body
            }
        }
    }

    Loader {
        id: layout
        anchors.fill: parent
        focus: true
        sourceComponent: frameModel.wide ? wideLayout : narrowLayout
    }

    Component {
        id: wideLayout
        Item {
            readonly property alias pages: pages
            NavSidebar {
                id: menu
                frame: frameModel
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 248
                start: 0
                drawer: false
                night: root.night
                answering: root.answering
                footer: root.footer
                chromeHost: chrome
                supportContext: pages
            }
            Item {
                id: pageArea
                objectName: "frame-page-area"
                anchors.left: menu.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                FrameScope.wide: true
                // The menu is already on screen: open only expands or folds the switcher.
                FrameScope.onOpenRequested: accounts => frameModel.accountsOpen = accounts
                ContentPages {
                    id: pages
                    objectName: "frame-content-pages"
                    anchors.fill: parent
                    home: page
                }
            }
            // After the page area, so the header and the bottom rows follow it in the keyboard order.
            Item {
                id: chrome
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 248
            }
        }
    }

    Component {
        id: narrowLayout
        Item {
            id: narrow
            readonly property Item pages: null
            Item {
                id: pageArea
                objectName: "frame-page-area"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: bar.visible ? bar.top : parent.bottom
                FrameScope.wide: false
                FrameScope.onOpenRequested: accounts => frameModel.open(accounts)
                Loader {
                    anchors.fill: parent
                    sourceComponent: page
                }
            }

            Rectangle {
                id: bar
                objectName: "frame-tab-bar"
                visible: frameModel.tabs > 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: visible ? 68 : 0
                color: Theme.colors.surface
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: 1
                    color: Theme.colors.lineColor
                }
                RowLayout {
                    anchors.fill: parent
                    spacing: 0
                    Repeater {
                        model: frameModel.tabs
                        T.AbstractButton {
                            id: tab
                            required property int index
                            readonly property var item: frameModel.items[tab.index] ?? ({})
                            // The bar shows a selection only when the current page is a tab.
                            readonly property bool current: frameModel.tabSelected && frameModel.tabIndex === tab.index
                            objectName: "tab-" + tab.item.id
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            hoverEnabled: true
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.PageTab
                            Accessible.name: tab.item.label ?? ""
                            Accessible.selected: tab.current
                            ToolTip.visible: tab.hovered
                            ToolTip.text: tab.item.label ?? ""
                            onClicked: frameModel.choose(tab.index)
                            background: Item {}
                            contentItem: Item {
                                Rectangle {
                                    id: indicator
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    y: 8
                                    width: 56
                                    height: 30
                                    radius: 15
                                    color: tab.current ? frameModel.accent.accentHighlight : "transparent"
                                    border.width: tab.visualFocus ? 2.5 : 0
                                    border.color: Theme.amber
                                    Icon {
                                        anchors.centerIn: parent
                                        name: tab.current ? (tab.item.selectedIcon ?? "") : (tab.item.icon ?? "")
                                        size: 22
                                        color: tab.current ? frameModel.accent.accentOnHighlight : Theme.colors.inkMuted
                                    }
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    anchors.top: indicator.bottom
                                    anchors.topMargin: 4
                                    width: parent.width - 8
                                    horizontalAlignment: Text.AlignHCenter
                                    text: tab.item.label ?? ""
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: tab.current ? Theme.colors.ink : Theme.colors.inkMuted
                                    font.family: Theme.plex
                                    font.pointSize: 12 * Theme.pt
                                    font.weight: tab.current ? 600 : 400
                                }
                            }
                        }
                    }
                }
            }

            Drawer {
                id: drawer
                width: 300
                height: narrow.height
                edge: root.LayoutMirroring.enabled ? Qt.RightEdge : Qt.LeftEdge
                padding: 0
                leftPadding: 0
                rightPadding: 0
                // The drawer's own content draws its rounded trailing corners.
                background: Item {}
                onClosed: frameModel.drawerClosed()
                Item {
                    objectName: "frame-drawer"
                    anchors.fill: parent
                    // A popup stands outside the frame's tree: the reading direction is handed in.
                    LayoutMirroring.enabled: root.LayoutMirroring.enabled
                    LayoutMirroring.childrenInherit: true
                    // Square on the leading edge, rounded by 20 on the trailing one.
                    Rectangle {
                        anchors.fill: parent
                        radius: 20
                        color: frameModel.accent.accentBase
                    }
                    Rectangle {
                        width: 20
                        height: parent.height
                        x: root.LayoutMirroring.enabled ? parent.width - width : 0
                        color: frameModel.accent.accentBase
                    }
                    NavSidebar {
                        anchors.fill: parent
                        color: "transparent"
                        frame: frameModel
                        start: frameModel.start
                        drawer: true
                        night: root.night
                        answering: root.answering
                        footer: root.footer
                        onCloseRequested: drawer.close()
                    }
                }
            }
            Connections {
                target: frameModel
                function onDrawerRequested() {
                    drawer.open();
                }
            }
        }
    }
}
