import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Deliveries

// The business's deliveries page: the app bar, then without a board the error or the loading skeleton, with
// one the board's list beside the map (900 wide and more) or under it. What it shows and does is the
// state's; the pages and sheets it opens go through the host's `pages`.
Item {
    id: root
    objectName: "deliveries-page"
    property QtObject session: null
    property QtObject engineModel: null
    // The hub's page host (openHubPage, openSheet, openHubDialog).
    property var pages: null
    property string wording: "en"
    // The hub page holding this one (given by the page host); null: none.
    property var hubPage: null
    // The page is the top route of its host (true without one): no poll while another page covers it.
    property bool topRoute: !root.hubPage || !root.pages || root.pages.currentPage === root.hubPage
    readonly property DeliveriesPageState state: page
    readonly property bool wide: root.width >= 900
    readonly property bool narrowBar: root.width < 600
    LayoutMirroring.enabled: page.view.rightToLeft
    LayoutMirroring.childrenInherit: true

    DeliveriesPageState {
        id: page
        session: root.session
        engineModel: root.engineModel
        wording: root.wording
        topRoute: root.topRoute
        context: root
    }
    Component.onCompleted: page.start()
    Component.onDestruction: page.dispose()

    function component(file) {
        return Qt.createComponent(Qt.resolvedUrl(file))
    }
    function openPage(title, file, properties, closed) {
        if (root.pages)
            root.pages.openHubPage(title, root.component(file), properties, 0, closed || null)
    }
    function openSheet(file, properties, state) {
        if (!root.pages) {
            page.dropSheet(state)
            return
        }
        root.pages.openSheet(root.component(file), properties, () => page.dropSheet(state))
    }
    function addFromReceipt() {
        root.openPage(page.view.addFromReceipt, "ReceiptCapturePage.qml", {
            api: page.apiHandle,
            engineModel: root.engineModel,
            wording: root.wording
        }, () => page.refresh())
    }
    function openOlder() {
        root.openPage(page.view.olderDeliveries, "OlderDeliveriesPage.qml", {
            api: page.apiHandle,
            wording: root.wording
        })
    }

    Connections {
        target: page
        function onAssignSheetRequested(sheet) { root.openSheet("AssignDriverSheet.qml", { sheet: sheet }, sheet) }
        function onSettingsRequested(settings) {
            root.openSheet("DeliverySettingsSheet.qml", { settings: settings }, settings)
        }
        function onReportRequested(report) { root.openSheet("PlatformReportSheet.qml", { report: report }, report) }
        function onReassignChooserRequested(title, entries) {
            if (root.pages)
                root.pages.openSheet(chooser, { title: title, entries: entries }, null)
        }
        function onCardShown(index) { list.showCard(index) }
    }

    Component {
        id: chooser
        Column {
            id: chooserBody
            property string title: ""
            property var entries: []
            property var hubSheet: null
            objectName: "reassign-chooser"
            width: parent ? parent.width : 360
            spacing: 4
            Text {
                text: chooserBody.title
                textFormat: Text.PlainText
                font.bold: true
                color: Theme.colors.ink
            }
            Repeater {
                model: chooserBody.entries
                delegate: Rectangle {
                    required property var modelData
                    objectName: modelData.key
                    width: chooserBody.width
                    height: 52
                    color: Theme.colors.surface
                    Column {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        Text { text: modelData.title; textFormat: Text.PlainText; color: Theme.colors.ink }
                        Text { text: modelData.subtitle; textFormat: Text.PlainText; color: Theme.colors.inkMuted }
                    }
                    TapHandler {
                        onTapped: {
                            const id = modelData.id
                            if (chooserBody.hubSheet)
                                chooserBody.hubSheet.close(id)
                            page.assign(id)
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }

    RowLayout {
        id: bar
        x: 16
        y: 8
        width: root.width - 32
        height: 48
        spacing: 8
        Text {
            objectName: "deliveries-title"
            Layout.fillWidth: true
            text: page.view.title
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
        Btn {
            objectName: "deliveries-more"
            visible: root.narrowBar
            label: page.view.more
            press: () => moreMenu.open()
            Menu {
                id: moreMenu
                MenuItem {
                    objectName: "deliveries-refresh"
                    text: page.view.refresh
                    onTriggered: page.refresh()
                }
                MenuItem {
                    objectName: "deliveries-by-platform"
                    text: page.view.byPlatformLong
                    onTriggered: page.openReport()
                }
                MenuItem {
                    objectName: "delivery-settings"
                    visible: page.view.settingsShown
                    height: visible ? implicitHeight : 0
                    text: page.view.settingsLong
                    onTriggered: page.openSettings()
                }
            }
        }
        Btn {
            objectName: "deliveries-refresh"
            visible: !root.narrowBar
            label: page.view.refresh
            press: () => page.refresh()
        }
        Btn {
            objectName: "deliveries-by-platform"
            visible: !root.narrowBar
            label: page.view.byPlatform
            press: () => page.openReport()
        }
        Btn {
            objectName: "delivery-settings"
            visible: !root.narrowBar && page.view.settingsShown
            label: page.view.settings
            press: () => page.openSettings()
        }
        Btn {
            objectName: "add-from-receipt"
            visible: page.view.addFromReceiptShown
            kind: "primary"
            label: page.view.addFromReceipt
            press: () => root.addFromReceipt()
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: bar.y + bar.height + 8
        anchors.margins: 16

        Text {
            objectName: "deliveries-error"
            visible: !page.hasBoard && page.error !== ""
            width: body.width
            text: page.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
        }
        Skeleton {
            objectName: "deliveries-loading"
            visible: !page.hasBoard && page.error === ""
            width: body.width
            height: Math.min(body.height, 480)
            layout: Skeleton.Orders
            label: page.view.loading
        }

        Loader {
            id: mapHost
            objectName: "deliveries-map-host"
            visible: page.hasBoard && page.view.mapShown
            x: root.wide ? body.width * 5 / 11 + 8 : 0
            width: root.wide ? body.width * 6 / 11 - 8 : body.width
            height: root.wide ? body.height : Math.max(180, Math.min(320, body.height * 0.34))
            Component.onCompleted: {
                if (page.view.mapShown)
                    mapHost.setSource(Qt.resolvedUrl("DeliveryMap.qml"), { state: page.map })
            }
        }
        DeliveriesBoardList {
            id: list
            visible: page.hasBoard
            page: page
            pages: root.pages
            wording: root.wording
            x: 0
            y: root.wide || !page.view.mapShown ? 0 : mapHost.height + 8
            width: root.wide ? body.width * 5 / 11 - 8 : body.width
            height: body.height - y
            onOlderAsked: root.openOlder()
        }
    }
}
