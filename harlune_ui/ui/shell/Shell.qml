import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Shell

// The frame of the engine UI: the sidebar (fixed when wide, else a drawer) and the page area with the
// website-update banner, the hub tabs and the current page. It shows what the model says is current.
Item {
    id: root
    property QtObject model: null
    property bool withSidebar: true
    // A host without the sidebar hands in its own menu button, shown on narrow windows.
    property Component hostMenuButton: null
    readonly property alias shellModel: shell

    ShellModel {
        id: shell
        objectName: "shell-model"
        model: root.model
        width: root.width
        windowWidth: root.Window.width
        withSidebar: root.withSidebar
        hasHostMenu: root.hostMenuButton !== null
        onDrawerCloseRequested: {
            if (drawer.opened)
                drawer.close()
        }
        onChanged: {
            if (!shell.drawer && drawer.opened)
                drawer.close()
            if (shell.askingSignOut && !signOut.visible)
                signOut.open()
        }
        onShownPageChanged: layout.rebuild()
    }

    Component {
        id: sidebarView
        Sidebar {
            shell: root.shellModel
        }
    }

    Loader {
        id: fixedSidebar
        objectName: "shell-sidebar"
        active: shell.fixedSidebar
        visible: active
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: active ? 236 : 0
        sourceComponent: sidebarView
    }

    Drawer {
        id: drawer
        focus: true
        objectName: "shell-drawer"
        width: 270
        height: root.height
        edge: root.LayoutMirroring.enabled ? Qt.RightEdge : Qt.LeftEdge
        interactive: shell.drawer
        padding: 0
        background: Rectangle { color: Theme.colors.navy }
        Loader {
            anchors.fill: parent
            active: shell.drawer
            sourceComponent: sidebarView
        }
    }

    Component {
        id: menuButton
        T.AbstractButton {
            objectName: "shell-menu"
            implicitWidth: 40
            implicitHeight: 40
            hoverEnabled: true
            Accessible.name: "Menu"
            ToolTip.visible: hovered
            ToolTip.text: "Menu"
            onClicked: drawer.open()
            background: Rectangle {
                radius: 20
                color: parent.hovered ? Theme.alpha(Theme.colors.ink, 0.08) : "transparent"
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "menu"
                    size: 24
                    color: Theme.colors.ink
                }
            }
        }
    }
    readonly property Component leadingView: shell.menuButton ? menuButton
                                           : (shell.hostMenuButton ? root.hostMenuButton : null)

    Rectangle {
        id: pageArea
        objectName: "shell-page-area"
        anchors.left: fixedSidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Theme.colors.pageBg

        Loader {
            id: banner
            objectName: "shell-banner"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: status === Loader.Ready && item ? item.implicitHeight : 0
            source: shell.bannerSource
            onLoaded: item.model = Qt.binding(() => root.model)
        }

        Loader {
            id: layout
            objectName: "shell-layout"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: banner.bottom
            anchors.bottom: parent.bottom
            // Each page gets a fresh layout, so its scroll offset is kept and restored under its own key.
            function rebuild() {
                // The leaving page's offset is kept under its own key.
                if (layout.item && layout.item.pageKey !== undefined)
                    shell.rememberScroll(layout.item.pageKey, layout.item.contentY)
                layout.sourceComponent = null
                if (shell.hasPage)
                    layout.sourceComponent = shell.fullHeight ? fullLayout : scrollLayout
            }
            Component.onCompleted: {
                if (!layout.sourceComponent)
                    layout.rebuild()
            }
        }
    }

    Component {
        id: hubTabsView
        HubTabs {
            objectName: "shell-hub-tabs"
            tabs: shell.hubTabs
            current: shell.currentPage
            onTap: page => shell.tapTab(page)
        }
    }

    // The current page: the host's view, or a built-in page created with its properties and the model.
    component PageLoader: Loader {
        objectName: "shell-page"
        Component.onCompleted: {
            if (shell.pageComponent)
                sourceComponent = shell.pageComponent
            else
                setSource(shell.pageSource, shell.pageProperties)
        }
        onLoaded: {
            if (shell.pageComponent && item && ("model" in item))
                item.model = root.model
        }
    }

    Component {
        id: scrollLayout
        Flickable {
            id: scroll
            objectName: "shell-scroll"
            property string pageKey: ""
            readonly property real inset: shell.pageInset
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 2 * scroll.inset
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Component.onCompleted: {
                scroll.pageKey = shell.shownPage
                scroll.contentY = shell.scrollOffset(scroll.pageKey)
            }

            ColumnLayout {
                id: column
                x: scroll.inset + Math.max(0, (scroll.width - 2 * scroll.inset - width) / 2)
                y: scroll.inset
                width: Math.min(1180, scroll.width - 2 * scroll.inset)
                spacing: 0
                RowLayout {
                    visible: shell.leading
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    spacing: 4
                    Loader {
                        Layout.leftMargin: -8
                        Layout.topMargin: -6
                        Layout.bottomMargin: 6
                        sourceComponent: root.leadingView
                    }
                    Text {
                        objectName: "shell-hub-title"
                        visible: root.withSidebar
                        Layout.fillWidth: true
                        Layout.topMargin: -6
                        text: shell.hubTitle
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 16 * Theme.pt
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: shell.hubTabsShown
                    visible: active
                    sourceComponent: hubTabsView
                }
                PageLoader {
                    Layout.fillWidth: true
                }
            }
        }
    }

    Component {
        id: fullLayout
        Item {
            id: full
            objectName: "shell-full"
            readonly property real hInset: shell.wide ? 24 : 0
            readonly property real vInset: shell.wide ? 20 : 0
            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: full.hInset
                anchors.rightMargin: full.hInset
                anchors.topMargin: full.vInset
                anchors.bottomMargin: full.vInset
                spacing: 0
                Loader {
                    Layout.fillWidth: true
                    Layout.leftMargin: shell.wide ? 0 : 12
                    Layout.rightMargin: shell.wide ? 0 : 12
                    active: shell.hubTabsShown
                    visible: active
                    sourceComponent: hubTabsView
                }
                Item {
                    objectName: "shell-page-leading"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    PageLeading.leading: root.leadingView
                    PageLoader {
                        anchors.fill: parent
                    }
                }
            }
        }
    }

    SignOutDialog {
        id: signOut
        shell: root.shellModel
    }
}
