import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Deliveries
import Brenvik.Drivers

// Every driver on duty: the title bar with driver pay and refresh, then the feed's error, the skeleton until
// the first answer, the empty text, or the map and one card per driver. Pulling the list down refreshes.
// The page's state owns the drivers feed; the driver page it opens works on the same feed.
Item {
    id: root
    objectName: "drivers-page"
    // The signed-in CloudSession; its current workspace is the business shown.
    property QtObject session: null
    property string wording: "en"
    // The hub's page host (openHubPage, openSheet, openHubDialog).
    property var pages: null
    property var hubPage: null
    // A state made elsewhere (tests); null: the page's own, built from the session.
    property DriversPageState given: null
    readonly property DriversPageState page: root.given ? root.given : own
    LayoutMirroring.enabled: root.page.rightToLeft
    LayoutMirroring.childrenInherit: true

    DriversPageState {
        id: own
        session: root.given ? null : root.session
        wording: root.wording
    }

    function openPay() {
        if (root.pages)
            root.pages.openHubPage(root.page.words.pay, Qt.createComponent("qrc:/Brenvik/Drivers/DriverPayPage.qml"),
                                   { session: root.session, tenant: root.page.tenant, wording: root.wording }, 0,
                                   null, true)
    }
    function openDriver(id, name) {
        if (root.pages)
            root.pages.openHubPage(name, Qt.createComponent("qrc:/Brenvik/Drivers/DriverPage.qml"),
                                   { drivers: root.page, driverId: id, wording: root.page.wording }, 0, null, true)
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
            objectName: "drivers-title"
            Layout.fillWidth: true
            text: root.page.words.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
        Btn {
            objectName: "drivers-pay"
            label: root.page.words.pay
            iconName: "point_of_sale"
            press: () => root.openPay()
        }
        Btn {
            objectName: "drivers-refresh"
            iconName: "refresh"
            Accessible.name: root.page.words.refresh
            ToolTip.text: root.page.words.refresh
            press: () => root.page.refresh()
        }
    }

    ListView {
        id: list
        objectName: "drivers-list"
        x: 16
        y: bar.y + bar.height + 8
        width: root.width - 32
        height: root.height - y
        clip: true
        spacing: 10
        boundsBehavior: Flickable.DragOverBounds
        model: root.page.hasDrivers ? root.page.cards : null
        onDragEnded: {
            if (list.contentY < list.originY - 64)
                root.page.refresh()
        }

        header: Column {
            width: list.width
            spacing: 10
            bottomPadding: 10
            Text {
                objectName: "drivers-error"
                visible: root.page.error !== ""
                width: parent.width
                text: root.page.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
            }
            Skeleton {
                objectName: "drivers-loading"
                visible: root.page.loading
                width: parent.width
                height: visible ? 360 : 0
                layout: Skeleton.Orders
            }
            Muted {
                objectName: "drivers-empty"
                visible: root.page.empty
                width: parent.width
                text: root.page.words.empty
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                objectName: "drivers-map"
                visible: root.page.hasDrivers
                width: parent.width
                height: visible ? 240 : 0
                radius: 10
                clip: true
                color: Theme.colors.surface
                DeliveryMap {
                    anchors.fill: parent
                    state: root.page.map
                }
            }
        }

        delegate: DriverCard {
            width: list.width
            onOpened: (id, name) => root.openDriver(id, name)
        }
    }
}
