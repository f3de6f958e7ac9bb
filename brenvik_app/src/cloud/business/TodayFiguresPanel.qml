import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// Today's figures at the top of the hub: the open state and the UK date, "Load again" after a failed load,
// the key numbers for people who may see sales, the orders and bookings cards, and the order-source chips.
// Every text comes worded from the figures; names from the engine show as plain text.
Item {
    id: root
    // A TodayFigures: the host sets its engine, wording and permissions.
    property var figures: null
    // Views placed between the key numbers and the cards (the hub's overview tiles).
    default property alias middle: middleColumn.data
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Pill {
                objectName: "today-open-state"
                label: root.figures ? root.figures.openState.text : ""
                tone: root.figures ? root.figures.openState.tone : "neutral"
                lampState: root.figures ? root.figures.openState.lamp : ""
            }
            Text {
                objectName: "today-date"
                Layout.fillWidth: true
                text: root.figures ? root.figures.dateText : ""
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.colors.inkMuted
                elide: Text.ElideRight
            }
            Btn {
                objectName: "today-reload"
                visible: root.figures !== null && root.figures.failed
                label: root.figures ? root.figures.reloadLabel : ""
                iconName: "refresh"
                small: true
                kind: "ghost"
                press: function() { root.figures.reload() }
            }
        }

        Rectangle {
            objectName: "today-key-numbers"
            visible: root.figures !== null && root.figures.keyNumbers.shown === true
            Layout.fillWidth: true
            implicitHeight: numbers.implicitHeight + 20
            radius: 12
            color: Theme.colors.amberSoft
            Flow {
                id: numbers
                anchors.fill: parent
                anchors.margins: 10
                spacing: 18
                Repeater {
                    model: root.figures && root.figures.keyNumbers.shown
                           ? [root.figures.keyNumbers.sales, root.figures.keyNumbers.orders,
                              root.figures.keyNumbers.average] : []
                    Text {
                        required property var modelData
                        text: modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.colors.amberInk
                    }
                }
            }
        }

        ColumnLayout {
            id: middleColumn
            visible: children.length > 0
            Layout.fillWidth: true
            spacing: 12
        }

        GridLayout {
            Layout.fillWidth: true
            columns: root.width >= 560 ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12

            TodayCard {
                objectName: "today-orders"
                Layout.alignment: Qt.AlignTop
                visible: root.figures !== null && root.figures.ordersCard.shown === true
                Layout.fillWidth: true
                icon: "receipt_long"
                title: root.figures ? root.figures.ordersCard.title : ""
                value: root.figures ? root.figures.ordersCard.value : "–"
                trailing: root.figures ? root.figures.ordersCard.takings : ""
                trailingName: "today-takings"
                badges: root.figures ? root.figures.ordersCard.badges : []
                note: root.figures ? root.figures.ordersCard.top : ""
                hours: root.figures ? root.figures.ordersCard.hours : []
                hour: root.figures ? root.figures.ordersCard.hour : 0
                tap: function() { root.figures.open("hub-orders") }
            }
            TodayCard {
                objectName: "today-bookings"
                Layout.alignment: Qt.AlignTop
                visible: root.figures !== null && root.figures.bookingsCard.shown === true
                Layout.fillWidth: true
                icon: "seat"
                title: root.figures ? root.figures.bookingsCard.title : ""
                value: root.figures ? root.figures.bookingsCard.value : "–"
                badges: root.figures && root.figures.bookingsCard.guests !== ""
                        ? [{"text": root.figures.bookingsCard.guests, "tone": "blue", "icon": "groups"}] : []
                note: root.figures ? root.figures.bookingsCard.next : ""
                tap: function() { root.figures.open("hub-bookings") }
            }
        }

        Flow {
            objectName: "today-sources"
            visible: root.figures !== null && root.figures.chips.length > 0
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: root.figures ? root.figures.chips : []
                Rectangle {
                    id: chip
                    required property var modelData
                    objectName: modelData.objectName
                    radius: 99
                    color: Theme.colors.surface
                    border.width: 1
                    border.color: Theme.colors.lineColor
                    implicitWidth: chipRow.implicitWidth + 20
                    implicitHeight: chipRow.implicitHeight + 10
                    RowLayout {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        Icon { name: chip.modelData.icon; size: 16; color: Theme.colors.inkMuted }
                        Text {
                            text: chip.modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: Theme.colors.ink
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.figures.openSource(chip.modelData.key)
                    }
                }
            }
        }
    }
}
