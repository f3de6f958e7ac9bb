import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Business
import Brenvik.Printing
import Brenvik.Hub

// The business's past orders page by page: the search field, the source chips, the order cards with their
// receipt photos, "Older orders" and "Retry". Everything it shows comes from `screen`.
Item {
    id: root
    // The hub's page host (HubPages).
    property var pages: null
    property var hubPage: null
    // The engine model whose business is asked.
    property var engine: null
    // The CloudSession, for the order actions; none shows none.
    property var session: null
    property string wording: "en"
    // The starting search text and source ("" for all sources), read once when shown.
    property string initialSearch: ""
    property string initialSource: ""
    // The print station above the hub, for the print buttons; none shows no print button.
    property var station: null
    readonly property alias screen: screen
    readonly property bool persian: root.wording.indexOf("fa") === 0
    objectName: "order-history"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.persian
    LayoutMirroring.childrenInherit: true

    OrderHistoryScreenState {
        id: screen
        model: root.engine
        session: root.session
        wording: root.wording
    }
    Component.onCompleted: {
        screen.search = root.initialSearch
        screen.source = root.initialSource
        search.text = root.initialSearch
        screen.start()
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            TextInputField {
                id: search
                objectName: "history-search"
                Layout.fillWidth: true
                placeholderText: screen.texts.search || ""
                Accessible.name: screen.texts.search || ""
                // Room for the search icon at the start.
                leftPadding: root.persian ? 12 : 36
                rightPadding: root.persian ? 36 : 12
                onTextEdited: screen.search = search.text
                Icon {
                    name: "search"
                    size: 18
                    color: Theme.colors.inkMuted
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            // Deleting by filter is for the workspace's owner and admins only.
            Btn {
                id: deleteOrders
                objectName: "history-delete"
                visible: screen.canDelete
                kind: "ghost"
                iconName: "delete"
                Accessible.name: screen.texts.deleteAll || ""
                ToolTip.visible: hovered
                ToolTip.text: screen.texts.deleteAll || ""
                press: function() { screen.deleteOrders(deleteOrders) }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.topMargin: 10
            implicitHeight: chipRow.implicitHeight
            contentWidth: chipRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            // In Persian the first chip sits at the right: the row opens scrolled to its end.
            onContentWidthChanged: contentX = root.persian ? Math.max(0, contentWidth - width) : 0
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chipRow
                spacing: 6
                Repeater {
                    model: screen.chips
                    Rectangle {
                        id: chip
                        required property var modelData
                        objectName: chip.modelData.key
                        readonly property bool selected: chip.modelData.selected === true
                        implicitWidth: chipContent.implicitWidth + 20
                        implicitHeight: chipContent.implicitHeight + 12
                        radius: 99
                        color: chip.selected ? Theme.accent.accentPrimary : Theme.colors.surface
                        border.width: 1
                        border.color: chip.selected ? Theme.accent.accentPrimary : Theme.colors.lineColor
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: chip.modelData.label
                        Accessible.checked: chip.selected
                        Row {
                            id: chipContent
                            anchors.centerIn: parent
                            spacing: 5
                            Icon {
                                name: chip.modelData.icon
                                size: 16
                                color: chip.selected ? Theme.accent.accentOnPrimary : Theme.colors.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: chip.modelData.label
                                textFormat: Text.PlainText
                                color: chip.selected ? Theme.accent.accentOnPrimary : Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 12.5 * Theme.pt
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: screen.chooseSource(chip.modelData.source)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "history-error"
            visible: screen.error !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            Layout.topMargin: 12
            text: screen.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "history-retry"
            visible: screen.error !== ""
            Layout.alignment: Qt.AlignLeft
            kind: "ghost"
            small: true
            iconName: "refresh"
            label: screen.texts.retry || ""
            enabled: !screen.loading
            press: function() { screen.retry() }
        }
        Muted {
            objectName: "history-empty"
            visible: screen.emptyText !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            Layout.topMargin: 12
            text: screen.emptyText
            size: 13
        }

        Item { implicitHeight: 12; visible: screen.orders.count > 0 }

        Repeater {
            model: screen.orders
            Panel {
                id: card
                required property var row
                required property var order
                objectName: card.row.key
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                leftPadding: root.persian ? 8 : 16
                rightPadding: root.persian ? 16 : 8
                topPadding: 10
                bottomPadding: 12

                ColumnLayout {
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        text: card.row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.Bold
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 6
                        BusinessOrderKind {
                            objectName: "history-kind-" + card.row.id
                            kindLabel: card.row.kind
                            iconName: card.row.kindIcon
                            wording: root.wording
                        }
                        BusinessOrderBadge {
                            objectName: "history-status-" + card.row.id
                            label: card.row.status
                            tone: "neutral"
                            wording: root.wording
                        }
                        PrintOrderButton {
                            station: root.station
                            table: card.row.table
                            orderId: card.order.id || 0
                            app: card.row.appId
                        }
                        Btn {
                            id: deleteOrder
                            objectName: "history-delete-" + card.row.id
                            visible: screen.canDelete && card.row.id !== ""
                            kind: "ghost"
                            small: true
                            iconName: "delete"
                            Accessible.name: screen.texts.deleteOne || ""
                            ToolTip.visible: hovered
                            ToolTip.text: screen.texts.deleteOne || ""
                            press: function() { screen.deleteOrder(deleteOrder, card.row.id, card.row.table) }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 6
                        Row {
                            objectName: "history-source-" + card.row.id
                            visible: card.row.hasSource === true
                            spacing: 3
                            property string label: card.row.sourceLabel || ""
                            Icon { name: card.row.sourceIcon || ""; size: 15; color: Theme.colors.inkMuted; anchors.verticalCenter: parent.verticalCenter }
                            Muted { text: card.row.sourceLabel || ""; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Pill {
                            visible: card.row.toCheck !== ""
                            label: card.row.toCheck
                            tone: "red"
                        }
                        Pill {
                            visible: card.row.reading !== ""
                            label: card.row.reading
                            tone: "blue"
                        }
                        Muted {
                            objectName: "history-created-" + card.row.id
                            visible: card.row.created !== ""
                            text: card.row.created
                        }
                    }
                    ManageOrderButton {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        session: root.session
                        engine: root.engine
                        pages: root.pages
                        order: card.order
                        wording: root.wording
                    }
                    TakeOrderPaymentButton {
                        id: takePayment
                        visible: card.row.payable === true && takePayment.state.shown
                        Layout.topMargin: 4
                        session: root.session
                        appId: card.row.appId
                        orderId: card.row.payable === true ? card.order.id : 0
                        payment: card.order.payment_state
                        title: card.row.title
                        wording: root.wording
                    }
                    Text {
                        objectName: "history-items-" + card.row.id
                        visible: card.row.items !== ""
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: card.row.items
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                    Muted {
                        objectName: "history-details-" + card.row.id
                        visible: card.row.details !== ""
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        Layout.topMargin: 4
                        text: card.row.details
                    }
                    Text {
                        objectName: "history-problems-" + card.row.id
                        visible: card.row.problems !== ""
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: card.row.problems
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.redInk
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                    Item {
                        visible: card.row.photos > 0
                        Layout.topMargin: 4
                        implicitWidth: photoButton.implicitWidth
                        implicitHeight: photoButton.implicitHeight
                        Btn {
                            id: photoButton
                            objectName: "history-photo-" + card.row.id
                            visible: screen.photoOrder !== card.row.id
                            kind: "ghost"
                            small: true
                            iconName: "image_outline"
                            label: screen.texts.photo || ""
                            enabled: screen.photoOrder === ""
                            press: function() { screen.openPhoto(card.row.id) }
                        }
                        Spinner {
                            visible: screen.photoOrder === card.row.id
                            size: 18
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }

        Skeleton {
            objectName: "history-loading"
            visible: screen.loading && screen.orders.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.preferredHeight: 288
            layout: Skeleton.Orders
            label: screen.texts.loading || ""
        }
        BusyIndicator {
            objectName: "history-loading-more"
            visible: screen.loading && screen.orders.count > 0
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
        }
        Btn {
            objectName: "history-more"
            visible: screen.showMore
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            iconName: "expand"
            label: screen.texts.more || ""
            press: function() { screen.loadMore() }
        }
    }

    Popup {
        id: photo
        objectName: "receipt-photo-dialog"
        parent: T.Overlay.overlay
        modal: true
        visible: screen.photoOpen
        width: Math.min(760, (parent ? parent.width : 760) - 32)
        height: (parent ? parent.height : 600) * 0.85
        x: ((parent ? parent.width : width) - width) / 2
        y: ((parent ? parent.height : height) - height) / 2
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: if (screen.photoOpen) screen.closePhoto()
        background: Rectangle { color: Theme.colors.surface; radius: 12 }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Btn {
                objectName: "receipt-photo-close"
                Layout.alignment: Qt.AlignRight
                Layout.margins: 6
                kind: "ghost"
                small: true
                iconName: "close"
                Accessible.name: screen.texts.closePhoto || ""
                ToolTip.visible: hovered
                ToolTip.text: screen.texts.closePhoto || ""
                press: function() { screen.closePhoto() }
            }
            Flickable {
                id: zoom
                objectName: "receipt-photo"
                visible: screen.photoSource !== ""
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                clip: true
                contentWidth: Math.max(picture.width * picture.scale, width)
                contentHeight: Math.max(picture.height * picture.scale, height)
                Image {
                    id: picture
                    objectName: "receipt-photo-picture"
                    width: zoom.width
                    height: zoom.height
                    fillMode: Image.PreserveAspectFit
                    source: screen.photoSource
                    transformOrigin: Item.TopLeft
                }
                PinchHandler {
                    target: picture
                    minimumScale: 1
                    maximumScale: 5
                }
            }
            Muted {
                objectName: "receipt-photo-unreadable"
                visible: screen.photoSource === ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                Layout.margins: 16
                text: screen.texts.photoFailed || ""
                size: 13
            }
        }
    }
}
