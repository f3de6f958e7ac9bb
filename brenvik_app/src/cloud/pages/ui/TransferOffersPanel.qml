import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// The businesses offered to the signed-in person: the waiting ones with "Decline" and "Take it", then the
// accepted ones until their date. Empty when there is nothing to show.
Item {
    id: root
    objectName: "transfer-offers-host"
    property var session: null
    property string wording: ""
    readonly property alias model: offers
    readonly property string shownWording: offers.shownWording
    readonly property bool rtl: offers.shownWording !== "en"
    implicitWidth: 480
    implicitHeight: offers.shown ? panel.implicitHeight : 0
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    TransferOffersState {
        id: offers
        session: root.session
        wording: root.wording
        page: root
    }

    Panel {
        id: panel
        objectName: "transfer-offers"
        width: root.width
        visible: offers.shown

        ColumnLayout {
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: offers.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(17)
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: offers.loading || offers.updating
                spacing: 6
                ProgressBar {
                    Layout.fillWidth: true
                    indeterminate: true
                }
                Muted {
                    objectName: "offers-progress"
                    Layout.fillWidth: true
                    text: offers.progressText
                    horizontalAlignment: Text.AlignLeft
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: offers.hasError
                spacing: 8
                Text {
                    objectName: "offers-error"
                    Layout.fillWidth: true
                    text: offers.error
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "offers-retry"
                    kind: "ghost"
                    small: true
                    label: offers.retryLabel
                    enabled: offers.retryEnabled
                    press: () => offers.load()
                }
            }
            Repeater {
                model: offers.cards
                delegate: TransferOfferCard {
                    required property var modelData
                    objectName: "offer-" + modelData.id
                    title: modelData.title
                    subtitle: modelData.subtitle
                    accepted: modelData.accepted
                    Btn {
                        objectName: "offer-decline-" + modelData.id
                        visible: !modelData.accepted
                        small: true
                        kind: "ghost"
                        label: offers.declineLabel
                        enabled: offers.actionsEnabled
                        press: () => offers.decline(modelData.id)
                    }
                    Btn {
                        objectName: "offer-accept-" + modelData.id
                        visible: !modelData.accepted
                        small: true
                        kind: "primary"
                        label: offers.takeLabel
                        enabled: offers.actionsEnabled
                        press: () => offers.accept(modelData.id)
                    }
                }
            }
        }
    }
}
