import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.Business
import Brenvik.Cloud

// "Requests from Brenvik": the market's requests that wait for an answer, each with its countdown, and
// today's missed and earlier ones in two folds below. Opened over the window by openMarketRequests.
OverlayPage {
    id: root
    property QtObject session: null
    property string wording: "en"
    property string focusRequestId: ""
    readonly property MarketRequestsPageModel model: pageModel
    readonly property var texts: pageModel.texts
    pageTitle: root.texts.title

    MarketRequestsPageModel {
        id: pageModel
        session: root.session
        wording: root.wording
        focusRequestId: root.focusRequestId
        onMessage: text => snacks.show(text)
    }
    Component.onCompleted: Qt.callLater(pageModel.start)

    SnackHost {
        id: snacks
        objectName: "market-requests-snacks"
        anchors.fill: parent

        ListView {
            id: list
            objectName: "market-requests-list"
            anchors.fill: parent
            clip: true
            spacing: 12
            boundsBehavior: Flickable.DragOverBounds
            // Pulling the list down past its top loads again.
            onDragEnded: if (list.verticalOvershoot < -64) pageModel.refresh()
            model: pageModel.live
            header: Item {
                width: list.width
                implicitHeight: headerColumn.implicitHeight + 16

                ColumnLayout {
                    id: headerColumn
                    y: 16
                    width: Math.min(960, list.width - 32)
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 0

                    MarketNotifyPanel {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 10
                        session: root.session
                        wording: root.wording
                    }
                    OrderAlertsTile {
                        id: alertsTile
                        Layout.fillWidth: true
                        Layout.bottomMargin: alertsTile.visible ? 16 : 6
                        session: root.session
                        wording: root.wording
                        open: () => pageModel.openAlerts(alertsTile)
                    }
                    Text {
                        objectName: "market-requests-error"
                        visible: pageModel.error !== ""
                        Layout.fillWidth: true
                        text: pageModel.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.redInk
                        font.family: Theme.plex
                    }
                    Btn {
                        objectName: "market-requests-retry"
                        visible: pageModel.error !== ""
                        Layout.bottomMargin: 12
                        kind: "ghost"
                        label: root.texts.retry
                        press: () => pageModel.refresh()
                    }
                    Skeleton {
                        objectName: "market-requests-loading"
                        visible: !pageModel.loaded && pageModel.error === ""
                        Layout.fillWidth: true
                        Layout.preferredHeight: 288
                        layout: Skeleton.List
                        label: root.texts.loading
                    }
                    EmptyState {
                        objectName: "market-requests-empty"
                        visible: pageModel.nothingWaiting
                        Layout.fillWidth: true
                        icon: "inbox"
                        title: root.texts.nothingWaiting
                        text: root.texts.nothingWaitingText
                    }
                }
            }
            delegate: Item {
                id: slot
                required property int index
                required property var model
                width: list.width
                implicitHeight: card.implicitHeight
                height: card.implicitHeight

                MarketRequestCard {
                    id: card
                    width: Math.min(960, list.width - 32)
                    anchors.horizontalCenter: parent.horizontalCenter
                    requestId: slot.model.requestId
                    headline: slot.model.headline
                    placeName: slot.model.placeName
                    booking: slot.model.booking
                    hasCountdown: slot.model.hasCountdown
                    countdown: slot.model.countdown
                    countdownTone: slot.model.countdownTone
                    payment: slot.model.payment
                    when: slot.model.when
                    priceRows: slot.model.priceRows
                    total: slot.model.total
                    fulfilment: slot.model.fulfilment
                    notes: slot.model.notes
                    detailsMissing: slot.model.detailsMissing
                    acceptLabel: slot.model.acceptLabel
                    answerable: slot.model.answerable
                    highlighted: slot.model.highlighted
                    texts: root.texts
                    // The first request takes the keyboard: Enter accepts it.
                    focus: slot.index === 0
                    onDecide: accepted => pageModel.decide(card.requestId, accepted, card)
                }
            }
            footer: Item {
                width: list.width
                implicitHeight: footerColumn.implicitHeight + 28

                ColumnLayout {
                    id: footerColumn
                    y: 12
                    width: Math.min(960, list.width - 32)
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12

                    PanelFold {
                        key: "market-requests-missed"
                        visible: pageModel.missedCount > 0
                        Layout.fillWidth: true
                        initiallyOpen: true
                        title: pageModel.missedTitle
                        ColumnLayout {
                            spacing: 12
                            Repeater {
                                model: pageModel.missed
                                MarketEarlierRow {
                                    Layout.fillWidth: true
                                    startLabel: root.texts.startPreparing
                                }
                            }
                        }
                    }
                    PanelFold {
                        key: "market-requests-earlier"
                        visible: pageModel.earlierCount > 0
                        Layout.fillWidth: true
                        title: pageModel.earlierTitle
                        ColumnLayout {
                            spacing: 12
                            Repeater {
                                model: pageModel.earlier
                                MarketEarlierRow {
                                    id: row
                                    Layout.fillWidth: true
                                    startLabel: root.texts.startPreparing
                                    onStartPreparing: pageModel.startPreparing(row.requestId, row)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
