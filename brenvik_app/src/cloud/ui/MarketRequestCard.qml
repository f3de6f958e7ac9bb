import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One request that waits for an answer: what it is, its countdown, its price list and Accept / Decline.
Panel {
    id: root
    required property string requestId
    required property string headline
    required property string placeName
    required property bool booking
    required property bool hasCountdown
    required property string countdown
    required property string countdownTone
    required property string payment
    required property string when
    required property var priceRows
    required property string total
    required property string fulfilment
    required property string notes
    required property bool detailsMissing
    required property string acceptLabel
    required property bool answerable
    required property bool highlighted
    property var texts: ({})
    signal decide(bool accepted)
    borderColor: root.highlighted ? "#F2A93B" : Theme.colors.lineColor
    objectName: "market-request-" + root.requestId

    ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            LogoBox {
                icon: root.booking ? "seat" : "receipt_long"
                highlighted: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "market-request-headline"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.headline
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pixelSize: 15
                    font.bold: true
                }
                Muted {
                    visible: root.placeName !== ""
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.placeName
                    textFormat: Text.PlainText
                    size: 12.5
                }
            }
            Pill {
                objectName: "market-request-countdown"
                visible: root.hasCountdown
                label: root.countdown
                tone: root.countdownTone
            }
        }
        Text {
            objectName: "market-request-payment"
            visible: !root.booking
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.payment
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.bold: true
        }
        Text {
            objectName: "market-request-when"
            visible: root.booking
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.when
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        ColumnLayout {
            objectName: "market-request-prices"
            visible: !root.booking
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: root.priceRows
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        visible: modelData.qty !== ""
                        text: modelData.qty
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.bold: true
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: modelData.green ? Theme.colors.greenInk : Theme.colors.ink
                        font.family: Theme.plex
                    }
                    Text {
                        text: modelData.amount
                        textFormat: Text.PlainText
                        color: modelData.green ? Theme.colors.greenInk : Theme.colors.ink
                        font.family: Theme.plex
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 2
                implicitHeight: 1
                color: Theme.colors.lineColor
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.texts.total || ""
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.bold: true
                }
                Text {
                    objectName: "market-request-total"
                    text: root.total
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.bold: true
                }
            }
            Muted {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.fulfilment
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
        Muted {
            objectName: "market-request-notes"
            visible: root.notes !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.notes
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.italic: true
        }
        Muted {
            objectName: "market-request-details-missing"
            visible: root.detailsMissing
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.texts.detailsMissing || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Btn {
                objectName: "market-request-decline"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                big: true
                label: root.texts.decline || ""
                enabled: root.answerable
                press: () => root.decide(false)
            }
            Btn {
                objectName: "market-request-accept"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                big: true
                kind: "green"
                iconName: "check"
                label: root.acceptLabel
                enabled: root.answerable
                focus: true
                press: () => root.decide(true)
            }
        }
    }
}
