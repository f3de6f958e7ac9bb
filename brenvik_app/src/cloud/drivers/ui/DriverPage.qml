import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries
import Brenvik.Drivers

// One driver on duty, looked up in the drivers page's feed at every redraw: the route and drops on the map,
// the step line, the status and arrival times, the ways to reach the driver and the deliveries. When the
// driver has left the list the page says so, and comes back when the driver does.
Item {
    id: root
    objectName: "driver-page"
    // The drivers page's state, whose feed and contact this page uses.
    property DriversPageState drivers: null
    property string driverId: ""
    property string wording: "en"
    property var pages: null
    property var hubPage: null
    readonly property DriverPageState page: state
    LayoutMirroring.enabled: state.rightToLeft
    LayoutMirroring.childrenInherit: true

    DriverPageState {
        id: state
        drivers: root.drivers
        driverId: root.driverId
        wording: root.wording
    }

    function openChat() {
        const chat = state.makeChat()
        if (!chat || !root.pages)
            return
        root.pages.openHubPage(state.title, Qt.createComponent("qrc:/Brenvik/Drivers/TeamChatPage.qml"),
                               { state: chat, wording: root.wording }, 0, () => state.chatClosed(chat), true)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }

    Text {
        id: heading
        objectName: "driver-name"
        x: 16
        y: 12
        width: root.width - 32
        text: state.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }

    Muted {
        objectName: "driver-gone"
        visible: !state.found
        x: 16
        y: heading.y + heading.height + 16
        width: root.width - 32
        text: state.words.gone
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    ListView {
        id: list
        objectName: "driver-list"
        visible: state.found
        x: 16
        y: heading.y + heading.height + 12
        width: root.width - 32
        height: root.height - y
        clip: true
        spacing: 2
        model: state.found ? state.deliveries : null

        header: Column {
            width: list.width
            spacing: 10
            bottomPadding: 8
            Rectangle {
                objectName: "driver-map"
                width: parent.width
                height: 240
                radius: 10
                clip: true
                color: Theme.colors.surface
                DeliveryMap {
                    anchors.fill: parent
                    state: root.page.map
                }
            }
            Text {
                objectName: "driver-step"
                visible: root.page.stepLine !== ""
                width: parent.width
                text: root.page.stepLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.bold: true
            }
            Muted {
                width: parent.width
                text: root.page.statusLine
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: root.page.etaLines
                delegate: Text {
                    required property string modelData
                    width: list.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                Btn {
                    objectName: "driver-call-app"
                    visible: root.page.callsShown
                    kind: "primary"
                    iconName: "headphones"
                    label: root.page.words.callApp
                    press: () => root.page.call(root, false)
                }
                Btn {
                    objectName: "driver-video"
                    visible: root.page.callsShown
                    iconName: "camera"
                    label: root.page.words.video
                    press: () => root.page.call(root, true)
                }
                Btn {
                    objectName: "driver-call-phone"
                    visible: root.page.phoneText !== ""
                    iconName: "call"
                    label: root.page.phoneText
                    press: () => root.page.callPhone()
                }
                Btn {
                    objectName: "driver-message"
                    iconName: "chat_bubble_outline"
                    label: root.page.words.message
                    press: () => root.openChat()
                    Rectangle {
                        objectName: "driver-message-badge"
                        visible: root.page.unreadText !== ""
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: -4
                        width: Math.max(18, badge.implicitWidth + 8)
                        height: 18
                        radius: 9
                        color: Theme.colors.redInk
                        Text {
                            id: badge
                            anchors.centerIn: parent
                            text: root.page.unreadText
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 11
                            font.bold: true
                        }
                    }
                }
            }
            Text {
                width: parent.width
                text: root.page.words.deliveries
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(17)
            }
            Muted {
                objectName: "driver-no-deliveries"
                visible: !root.page.hasDeliveries
                width: parent.width
                text: root.page.summary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        delegate: DriverDeliveryRow {
            width: list.width
            nowText: root.page.words.now
        }
    }
}
