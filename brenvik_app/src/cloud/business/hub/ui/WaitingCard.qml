import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business
import Brenvik.Hub

// The new orders and bookings that wait for the business's answer, each with its acceptance bar. It takes no
// space while nothing waits. Everything it shows comes from `card`.
Item {
    id: root
    property var engine: null
    property string wording: "en"
    // The refresh interval in milliseconds.
    property int interval: 20000
    readonly property alias card: card
    visible: card.shown
    implicitHeight: card.shown ? panel.implicitHeight + 16 : 0
    LayoutMirroring.enabled: root.wording.indexOf("fa") === 0
    LayoutMirroring.childrenInherit: true

    WaitingCardState {
        id: card
        model: root.engine
        wording: root.wording
        interval: root.interval
    }
    Component.onCompleted: card.start()

    Panel {
        id: panel
        objectName: "waiting-card"
        visible: card.shown
        width: parent.width
        borderColor: Theme.amber
        hInset: 16
        topPadding: 14
        bottomPadding: 8

        ColumnLayout {
            spacing: 0
            Text {
                objectName: "waiting-heading"
                Layout.fillWidth: true
                text: card.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 17 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                Layout.fillWidth: true
                text: card.explanation
                horizontalAlignment: Text.AlignLeft
                size: 13
            }
            Repeater {
                model: card.items
                ColumnLayout {
                    id: entry
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 0
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: 18
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 1
                            color: Theme.colors.lineColor
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Icon {
                            name: entry.modelData.icon
                            size: 20
                            color: Theme.colors.inkMuted
                            Layout.alignment: Qt.AlignTop
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "waiting-title-" + entry.modelData.key
                                Layout.fillWidth: true
                                text: entry.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                font.weight: Font.Bold
                            }
                            Muted {
                                objectName: "waiting-summary-" + entry.modelData.key
                                visible: entry.modelData.summary !== ""
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: entry.modelData.summary
                                size: 13
                            }
                        }
                    }
                    OrderAcceptanceBar {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        rowKey: entry.modelData.key
                        acceptance: entry.modelData.acceptance
                        booking: entry.modelData.booking
                        busy: card.busy
                        wording: card.wording
                        onDecided: (accepted, reason) => card.answer(entry.modelData.key, accepted, reason)
                    }
                }
            }
        }
    }
}
