import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// The list column of the deliveries board: the error line, the driver tabs, the notes, the best-order line,
// the cards of the selected tab and the finished fold.
ListView {
    id: root
    property DeliveriesPageState page: null
    property var pages: null
    property string wording: "en"
    signal olderAsked()
    objectName: root.page.view.runShown ? "run-" + root.page.selectedTab : "unassigned-list"
    clip: true
    spacing: 8
    model: root.page.cards
    boundsBehavior: Flickable.StopAtBounds
    interactive: !root.page.dragging

    // A tenth of the view's height above the card, in 300 ms.
    function showCard(index) {
        Qt.callLater(() => {
            const item = root.itemAtIndex(index)
            if (!item)
                return
            scroll.to = Math.max(0, Math.min(item.y - root.height / 10, root.contentHeight - root.height))
            scroll.restart()
        })
    }
    NumberAnimation {
        id: scroll
        target: root
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
    }

    header: ColumnLayout {
        width: root.width
        spacing: 8
        Text {
            objectName: "deliveries-error-line"
            Layout.fillWidth: true
            visible: root.page.error !== ""
            text: root.page.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: root.page.tabs
                delegate: Rectangle {
                    required property var row
                    objectName: row.key
                    radius: 16
                    height: 32
                    width: chip.implicitWidth + 36
                    color: row.selected ? Theme.colors.blueSoft : Theme.colors.surface
                    border.color: Theme.colors.lineColor
                    Rectangle {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 5
                        color: parent.row.colour
                    }
                    Text {
                        id: chip
                        x: 26
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.row.label
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                    }
                    TapHandler {
                        onTapped: root.page.selectTab(parent.row.id)
                    }
                }
            }
        }
        Repeater {
            model: root.page.notes
            delegate: RowLayout {
                required property var row
                objectName: row.key
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: (parent.row.kind === "warning" ? "⚠ " : "") + parent.row.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: parent.row.kind === "warning" ? Theme.colors.amberInk : Theme.colors.inkMuted
                }
                Btn {
                    objectName: "reassign-" + parent.row.driverId
                    visible: parent.row.kind === "warning"
                    enabled: !root.page.busy
                    small: true
                    label: root.page.view.reassign
                    press: () => root.page.reassign(parent.row.driverId)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: root.page.view.runShown
            Text {
                Layout.fillWidth: true
                text: root.page.view.dragNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.inkMuted
            }
            Btn {
                objectName: "best-order"
                enabled: root.page.view.bestOrderEnabled
                small: true
                label: root.page.view.bestOrder
                press: () => root.page.bestOrder()
            }
        }
        Text {
            objectName: "deliveries-empty"
            Layout.fillWidth: true
            visible: root.page.view.emptyText !== ""
            text: root.page.view.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.inkMuted
        }
    }

    delegate: DeliveryCard {
        id: card
        width: root.width
        page: root.page
        pages: root.pages
        wording: root.wording
        onDragged: dy => card.z = 2
        onDropped: dy => {
            card.z = 0
            const step = card.height + root.spacing
            const to = Math.max(0, Math.min(root.count - 1, card.index + Math.round(dy / step)))
            if (to !== card.index)
                root.page.moveInRun(card.index, to)
        }
    }

    footer: ColumnLayout {
        objectName: "finished-deliveries"
        width: root.width
        property bool open: false
        spacing: 4
        Text {
            objectName: "finished-title"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: (parent.open ? "▾ " : "▸ ") + root.page.view.finishedTitle
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.bold: true
            TapHandler {
                onTapped: parent.parent.open = !parent.parent.open
            }
        }
        ListView {
            objectName: "finished-list"
            Layout.fillWidth: true
            visible: parent.open
            Layout.preferredHeight: Math.min(180, contentHeight)
            clip: true
            model: root.page.finished
            delegate: Column {
                required property var row
                objectName: row.key
                width: ListView.view ? ListView.view.width : 0
                Text { text: parent.row.title; textFormat: Text.PlainText; color: Theme.colors.ink }
                Text { text: parent.row.subtitle; textFormat: Text.PlainText; color: Theme.colors.inkMuted }
            }
        }
        Btn {
            objectName: "older-deliveries"
            visible: parent.open
            small: true
            label: root.page.view.olderDeliveries
            press: () => root.olderAsked()
        }
    }
}
