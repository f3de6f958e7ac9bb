import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Rewards

// One reward customer: name, contact, points, stamp cards and the orders, 50 a page, with "Previous orders"
// and "Next orders". A failed request shows its sentence and "Try again" in place of the details.
Item {
    id: root
    objectName: "reward-customer-detail"
    property QtObject session: null
    property string tenant: ""
    property string customerId: ""
    property string wording: "en"
    property var pages: null
    // Tests and openers may give a state of their own.
    property RewardCustomerDetailState state: RewardCustomerDetailState {
        session: root.session
        tenant: root.tenant
        customerId: root.customerId
        wording: root.wording
    }
    readonly property var words: root.state.words
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true
    Component.onCompleted: root.state.open()
    Component.onDestruction: root.state.close()

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: Math.min(root.width - 32, 960)
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: root.words.customer || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(20)
            }
            BusyIndicator {
                objectName: "reward-customer-loading"
                visible: root.state.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Line {
                objectName: "reward-customer-error"
                visible: root.state.error !== ""
                text: root.state.error
                color: Theme.colors.redInk
            }
            Button {
                objectName: "reward-customer-retry"
                visible: root.state.error !== ""
                flat: true
                text: root.words.tryAgain || ""
                onClicked: root.state.retry()
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: root.state.shown
                spacing: 8
                Text {
                    objectName: "reward-customer-name"
                    Layout.fillWidth: true
                    text: root.state.heading
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
                TextEdit {
                    objectName: "reward-customer-phone"
                    visible: root.state.phone !== ""
                    readOnly: true
                    selectByMouse: true
                    text: root.state.phone
                    color: Theme.colors.ink
                }
                TextEdit {
                    objectName: "reward-customer-email"
                    visible: root.state.email !== ""
                    readOnly: true
                    selectByMouse: true
                    text: root.state.email
                    color: Theme.colors.ink
                }
                Line {
                    objectName: "reward-customer-points"
                    visible: root.state.pointsText !== ""
                    text: root.state.pointsText
                }
                Repeater {
                    model: root.state.cards
                    delegate: ColumnLayout {
                        required property var modelData
                        required property int index
                        objectName: "reward-customer-card-" + index
                        Layout.fillWidth: true
                        spacing: 2
                        Line {
                            text: modelData.title
                            font: Theme.titleFont(15)
                        }
                        Line {
                            text: modelData.text
                            color: Theme.colors.inkMuted
                        }
                    }
                }
                Repeater {
                    model: root.state.orders
                    delegate: CustomerOrderTile {
                        required property var modelData
                        required property int index
                        objectName: "customer-order-tile-" + index
                        Layout.fillWidth: true
                        texts: modelData
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        objectName: "reward-customer-previous-orders"
                        flat: true
                        text: root.words.previousOrders || ""
                        enabled: root.state.previousEnabled
                        onClicked: root.state.previousOrders()
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Button {
                        objectName: "reward-customer-next-orders"
                        flat: true
                        text: root.words.nextOrders || ""
                        enabled: root.state.nextEnabled
                        onClicked: root.state.nextOrders()
                    }
                }
            }
        }
    }
}
