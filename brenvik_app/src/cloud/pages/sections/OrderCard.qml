import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Printing
import Brenvik.Business
import Brenvik.Sections

// One order or booking: title, age, status and badges, the acceptance bar while the business must answer,
// items, notes and details, the driver, and the buttons that move it on. Everything comes from `card`
// (built by the section home's state) and the page's `state`.
Panel {
    id: root
    property var card: ({})
    property var home: null
    property var texts: ({})
    // The print station running above the page on this device; null: no print button.
    property var printStation: null
    objectName: root.card.key || ""
    opacity: root.card.dim === true ? 0.6 : 1
    borderColor: root.card.urgent === true ? "#FFF2A93B" : Theme.colors.lineColor
    hInset: 14
    vInset: 12

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 12
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Line {
                objectName: "order-title-" + (root.card.id || "")
                text: root.card.title || ""
                font.weight: Font.Bold
                maximumLineCount: 2
            }
            Muted {
                objectName: root.card.ageKey || ""
                visible: (root.card.age || "") !== ""
                text: root.card.age || ""
                textFormat: Text.PlainText
            }
            BusinessOrderBadge {
                objectName: "order-status-" + (root.card.id || "")
                label: root.card.status || ""
                tone: root.card.tone || "neutral"
            }
            PrintOrderButton {
                station: root.printStation
                table: root.card.table || ""
                orderId: root.card.id || 0
            }
        }
        BusinessOrderBadge {
            objectName: "order-stale"
            visible: root.card.stale === true
            label: root.card.stale === true ? (root.card.staleText || "") : ""
            tone: "amber"
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            visible: (root.card.badges || []).length > 0 || (root.card.kind || "") !== "" || root.card.auto === true
            Repeater {
                model: root.card.badges || []
                BusinessOrderBadge {
                    required property var modelData
                    label: modelData
                    tone: "neutral"
                }
            }
            BusinessOrderBadge {
                objectName: "order-kind-" + (root.card.id || "")
                label: root.card.kind || ""
                tone: "neutral"
            }
            BusinessOrderBadge {
                objectName: "order-auto-" + (root.card.id || "")
                label: root.card.auto === true ? (root.card.autoText || "") : ""
                tone: "blue"
            }
        }
        Btn {
            objectName: "order-evidence-" + (root.card.id || "")
            visible: root.card.evidence === true
            kind: "ghost"
            small: true
            iconName: "photo_camera"
            label: root.card.evidenceLabel || ""
            press: function() { root.home.loadEvidence(root.card.app, root.card.id) }
        }
        OrderProblemCallButton {
            id: problemCall
            visible: root.card.problemCall === true && root.home !== null && problemCall.viewState.shown
            engine: root.home ? root.home.engine : null
            appId: root.card.app || 0
            order: root.card.problemOrder || ({})
            wording: root.texts.wording || "en"
        }
        TakeOrderPaymentButton {
            id: takePayment
            visible: root.card.payment === true && takePayment.state.shown
            session: root.home ? root.home.session : null
            appId: root.card.app
            orderId: root.card.payment === true ? Number(root.card.id) : 0
            payment: root.card.paymentState
            title: root.card.title || ""
            wording: root.texts.wording || "en"
        }
        OrderAcceptanceBar {
            Layout.fillWidth: true
            rowKey: root.card.acceptanceKey || ""
            acceptance: root.card.acceptanceRecord || null
            booking: root.card.booking === true
            busy: root.card.busy === true
            wording: root.texts.wording || "en"
            onDecided: (accepted, reason) => {
                root.home.answer(root.card.app, root.card.table, root.card.id, accepted, reason)
            }
        }
        Repeater {
            model: root.card.items || []
            Line {
                required property var modelData
                text: modelData
            }
        }
        Line {
            visible: (root.card.notes || "") !== ""
            text: root.card.notes || ""
            color: Theme.colors.amberInk
            font.weight: Font.DemiBold
        }
        Muted {
            Layout.fillWidth: true
            visible: (root.card.details || "") !== ""
            text: root.card.details || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            objectName: root.card.driverKey || ""
            visible: root.card.driverButton === true
            kind: "ghost"
            small: true
            iconName: "person"
            label: root.card.driverLabel || ""
            enabled: root.card.busy !== true
            press: function() { root.home.assignDriver(root.card.app, root.card.table, root.card.id) }
        }
        RowLayout {
            visible: root.card.hasAction === true
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Btn {
                id: moreButton
                objectName: root.card.moreKey || ""
                visible: (root.card.more || []).length > 0
                kind: "ghost"
                small: true
                iconName: "more_vert"
                enabled: root.card.busy !== true
                Accessible.name: root.card.moreTip || ""
                ToolTip.visible: moreButton.hovered
                ToolTip.text: root.card.moreTip || ""
                press: function() { moreMenu.open() }
                Menu {
                    id: moreMenu
                    Repeater {
                        model: root.card.more || []
                        MenuItem {
                            required property var modelData
                            objectName: modelData.key
                            height: 48
                            text: modelData.label
                            contentItem: Text {
                                text: modelData.label
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                verticalAlignment: Text.AlignVCenter
                                font.family: Theme.plex
                            }
                            onTriggered: root.home.setStatus(root.card.app, root.card.table, root.card.id,
                                                             modelData.status)
                        }
                    }
                }
            }
            Btn {
                objectName: root.card.action ? root.card.action.key : ""
                kind: "primary"
                small: true
                label: root.card.action ? root.card.action.label : ""
                enabled: root.card.busy !== true
                press: function() {
                    root.home.setStatus(root.card.app, root.card.table, root.card.id, root.card.action.status)
                }
            }
        }
    }
}
