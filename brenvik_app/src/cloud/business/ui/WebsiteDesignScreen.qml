import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview
import Brenvik.BusinessPages

// "Website → Design": the designs as a grid of live thumbnails of the business's own site, over
// WebsiteDesignScreenState. The hub opens it as a page with {session, tenant, app (the site id), model,
// wording}; a tile opens DesignPreviewPage on top of it through the hub's pages. The refresh button sits in
// the hub page's title bar when there is one.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property var app: 0
    property var model: null
    property string wording: "en"
    // Given by the hub page that holds this screen.
    property var pages: null
    property var hubPage: null
    readonly property WebsiteDesignScreenState state: WebsiteDesignScreenState {
        id: screen
        session: root.session
        tenant: root.tenant
        app: root.app
        wording: root.wording
        context: root
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    readonly property Item titleBar: root.hubPage ? root.barOf(root.hubPage) : null
    objectName: "website-design-screen"
    implicitWidth: 640
    implicitHeight: 560
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: screen.start()
    onHubPageChanged: {
        if (root.hubPage)
            root.hubPage.title = Qt.binding(() => screen.words.title)
    }

    function barOf(page) {
        for (let i = 0; i < page.children.length; ++i) {
            if (page.children[i].objectName === "hub-page-bar")
                return page.children[i]
        }
        return null
    }
    // A tap: the preview page of that design, pushed on the hub's pages.
    function openTile(id) {
        const opened = screen.tapped(id)
        if (!opened.title || !root.pages)
            return
        const given = {"screen": screen, "theme": opened.theme, "initialPalette": opened.initialPalette,
                       "wording": root.wording}
        if (opened.currentPalette !== undefined)
            given.currentPalette = opened.currentPalette
        root.pages.openHubPage(opened.title, previewPage, given, 0, null)
    }

    Component {
        id: previewPage
        DesignPreviewPage {}
    }

    component Swatch: Rectangle {
        property color bg: "white"
        property color accent: "black"
        property real diameter: 14
        width: diameter
        height: diameter
        radius: diameter / 2
        color: accent
        border.width: diameter / 5
        border.color: bg
        // The faint shadow under the ring.
        Rectangle {
            z: -1
            x: 0
            y: 1
            width: parent.width
            height: parent.height
            radius: parent.radius
            color: "#33000000"
        }
    }

    // Without a hub page the refresh button keeps a bar of its own.
    Item {
        id: ownBar
        visible: root.titleBar === null
        width: root.width
        height: visible ? 44 : 0
    }

    Btn {
        objectName: "design-refresh"
        parent: root.titleBar !== null ? root.titleBar : ownBar
        LayoutMirroring.enabled: root.rtl
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        kind: "ghost"
        iconName: "refresh"
        press: screen.loading ? null : () => screen.load()
        Accessible.name: screen.words.refresh
        ToolTip.visible: hovered
        ToolTip.text: screen.words.refresh
    }

    ColumnLayout {
        anchors.top: ownBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 12

        ProgressBar {
            objectName: "design-progress"
            Layout.fillWidth: true
            visible: screen.loading
            indeterminate: true
        }
        Text {
            objectName: "design-intro"
            Layout.fillWidth: true
            text: screen.words.intro
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: root.family
            font.pointSize: 13 * Theme.pt
        }
        RowLayout {
            visible: screen.error !== ""
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "design-error"
                Layout.fillWidth: true
                text: screen.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: root.family
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "design-reload"
                small: true
                kind: "ghost"
                label: screen.words.reload
                press: screen.loading ? null : () => screen.load()
            }
        }

        // The grid is 12 wider than its box, so that every column has its gap after it; the box clips it.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 320
            clip: true

            GridView {
                id: grid
                objectName: "design-grid"
                readonly property int columns: screen.gridColumns(parent.width)
                readonly property real tileWidth: (parent.width - 12 * (columns - 1)) / columns
                x: root.rtl ? -12 : 0
                width: parent.width + 12
                height: parent.height
                // Mirrored to right-to-left by the page's layout mirroring.
                layoutDirection: Qt.LeftToRight
                cellWidth: grid.tileWidth + 12
                cellHeight: grid.tileWidth / 0.56 + 12
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: screen.tiles

                delegate: Item {
                    id: cell
                    required property var modelData
                    width: grid.cellWidth
                    height: grid.cellHeight

                    Rectangle {
                        id: tile
                        objectName: cell.modelData.key
                        readonly property bool selected: cell.modelData.selected
                        x: root.rtl ? 12 : 0
                        width: grid.tileWidth
                        height: grid.tileWidth / 0.56
                        radius: 14
                        color: Theme.colors.surface
                        border.width: tile.selected ? 3 : 1
                        border.color: tile.selected ? Theme.theme.primary : Theme.colors.lineColor
                        Accessible.role: Accessible.Button
                        Accessible.name: cell.modelData.accessible
                        Accessible.selectable: true
                        Accessible.selected: tile.selected

                        Component {
                            id: placeholder
                            Rectangle {
                                objectName: "design-placeholder"
                                color: cell.modelData.bg
                                Icon {
                                    anchors.centerIn: parent
                                    name: "web"
                                    size: 32
                                    color: cell.modelData.accent
                                }
                            }
                        }

                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 3
                            spacing: 6

                            Item {
                                objectName: "design-picture"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                clip: true
                                SiteThumbnail {
                                    anchors.fill: parent
                                    visible: cell.modelData.thumbnail !== ""
                                    url: cell.modelData.thumbnail
                                    fallback: placeholder
                                }
                                Loader {
                                    anchors.fill: parent
                                    active: cell.modelData.thumbnail === ""
                                    sourceComponent: placeholder
                                }
                            }
                            Text {
                                objectName: "design-label"
                                Layout.fillWidth: true
                                Layout.leftMargin: 8
                                Layout.rightMargin: 8
                                text: cell.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: root.family
                                font.pointSize: 12.5 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.leftMargin: 8
                                Layout.rightMargin: 8
                                Layout.bottomMargin: 8
                                spacing: 6
                                // A design with many palettes gives up swatches before "Current".
                                Item {
                                    Layout.fillWidth: true
                                    implicitHeight: 16
                                    clip: true
                                    Row {
                                        y: 1
                                        spacing: 4
                                        Repeater {
                                            model: cell.modelData.swatches
                                            Swatch {
                                                required property var modelData
                                                bg: modelData.bg
                                                accent: modelData.accent
                                                diameter: 14
                                            }
                                        }
                                    }
                                }
                                Text {
                                    objectName: "design-current"
                                    visible: tile.selected
                                    text: screen.words.current
                                    textFormat: Text.PlainText
                                    color: Theme.theme.primary
                                    font.family: root.family
                                    font.pointSize: 12 * Theme.pt
                                    font.weight: Font.Bold
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: screen.previewKnown ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: root.openTile(cell.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
