import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.PayInPerson

// The top of the pay-in-person page over a bill: the busy bar, the summary, the error and exactly one of the
// reader view, the pay-now section or the head of the receipt (its part lines follow in the page's list).
ColumnLayout {
    id: root
    property PayInPersonPageModel page: null
    // The page item the dialogs open over.
    property Item over: null
    readonly property var view: root.page ? root.page.view : ({})
    readonly property var payNow: root.view.payNow || ({})
    readonly property var reader: root.view.reader || ({})
    readonly property var receipt: root.view.receipt || ({})
    readonly property bool busy: root.view.busy === true
    spacing: 14

    component Figure: Column {
        property string label: ""
        property string amount: ""
        property color tint: Theme.colors.ink
        property string key: ""
        spacing: 2
        Muted {
            width: parent.width
            text: parent.label
            size: 12.5
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: parent.key
            width: parent.width
            height: 40
            text: parent.amount
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            // Long amounts shrink to fit their third of the panel.
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 10 * Theme.pt
            color: parent.tint
            font.family: Theme.plex
            font.pointSize: 26 * Theme.pt
            font.weight: Font.ExtraBold
        }
    }

    component Sentence: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    Item { Layout.preferredHeight: 4 }

    ProgressBar {
        objectName: "pay-busy"
        Layout.fillWidth: true
        Layout.preferredHeight: 3
        indeterminate: true
        opacity: root.busy ? 1 : 0
        Accessible.name: root.view.savingLabel || ""
    }

    Panel {
        objectName: "bill-summary"
        Layout.fillWidth: true
        Column {
            spacing: 8
            Row {
                id: figures
                width: parent.width
                spacing: 12
                readonly property real cell: (figures.width - 2 * figures.spacing) / 3
                Figure {
                    width: figures.cell
                    key: "bill-due"
                    label: root.view.dueLabel || ""
                    amount: root.view.due || ""
                }
                Figure {
                    width: figures.cell
                    key: "bill-paid"
                    label: root.view.paidLabel || ""
                    amount: root.view.paid || ""
                    tint: "#2BB673"
                }
                Figure {
                    width: figures.cell
                    key: "bill-left"
                    label: root.view.leftLabel || ""
                    amount: root.view.left || ""
                    tint: root.view.leftOwing === true ? "#E5484D" : Theme.colors.ink
                }
            }
            Btn {
                objectName: "bill-change-amount"
                // At the start of the line in either direction.
                anchors.left: parent.left
                visible: root.view.changeAmountShown === true
                kind: "ghost"
                small: true
                iconName: "edit"
                label: root.view.changeAmountLabel || ""
                enabled: root.view.changeAmountEnabled === true
                press: function() { root.page.changeAmount(root.over) }
            }
        }
    }

    Sentence {
        objectName: "pay-error"
        visible: (root.view.error || "") !== ""
        text: root.view.error || ""
        color: "#E5484D"
    }

    // The reader view: a link on the customer's phone.
    Panel {
        objectName: "on-their-phone"
        visible: root.view.section === "reader" && root.reader.online === true
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 10
            Icon {
                name: "smartphone"
                size: 40
                color: Theme.colors.ink
            }
            Sentence {
                objectName: "online-title"
                text: root.reader.title || ""
                font.weight: Font.DemiBold
                font.pointSize: 16 * Theme.pt
            }
            Sentence {
                objectName: "online-message"
                text: root.reader.message || ""
            }
            Spinner { size: 18 }
            Btn {
                objectName: "online-cancel"
                label: root.reader.cancelLabel || ""
                enabled: !root.busy
                press: function() { root.page.partAction("cancel") }
            }
            Muted {
                Layout.fillWidth: true
                text: root.reader.note || ""
                size: 11.5
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // The reader view: a card at a reader or at this phone.
    Panel {
        objectName: "at-reader"
        visible: root.view.section === "reader" && root.reader.online !== true
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 10
            Icon {
                name: root.reader.declined === true ? "error" : "sim_card"
                size: 56
                color: root.reader.declined === true ? "#E5484D" : "#2BB673"
            }
            Sentence {
                objectName: "reader-message"
                text: root.reader.message || ""
                font.pointSize: 15 * Theme.pt
            }
            Btn {
                objectName: "android-retry"
                visible: root.reader.continueShown === true
                Layout.fillWidth: true
                label: root.reader.continueLabel || ""
                enabled: !root.busy
                press: function() { root.page.partAction("retry") }
            }
            Btn {
                objectName: "reader-retry"
                visible: root.reader.retryShown === true
                Layout.fillWidth: true
                kind: "primary"
                label: root.reader.retryLabel || ""
                enabled: !root.busy
                press: function() { root.page.partAction("retry") }
            }
            Btn {
                objectName: "reader-cancel"
                Layout.fillWidth: true
                label: root.reader.cancelLabel || ""
                enabled: !root.busy
                press: function() { root.page.partAction("cancel") }
            }
            Btn {
                objectName: "reader-simulate"
                visible: root.reader.simulateShown === true
                Layout.fillWidth: true
                kind: "ghost"
                label: root.reader.simulateLabel || ""
                enabled: !root.busy
                press: function() { root.page.partAction("simulate") }
            }
        }
    }

    // Pay now.
    Sentence {
        objectName: "pay-retry-amount-first"
        visible: root.view.section === "payNow" && root.payNow.retryFirst === true
        text: root.payNow.retryFirstText || ""
    }
    ColumnLayout {
        objectName: "pay-now"
        visible: root.view.section === "payNow" && root.payNow.retryFirst !== true
        Layout.fillWidth: true
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: root.payNow.heading || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            // The typed amount and its currency always read left to right.
            RowLayout {
                Layout.fillWidth: true
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                spacing: 6
                Text {
                    text: root.payNow.prefix || ""
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 22 * Theme.pt
                    font.weight: Font.Bold
                }
                TextInputField {
                    objectName: "pay-amount"
                    Layout.fillWidth: true
                    text: root.page ? root.page.amount : ""
                    horizontalAlignment: TextInput.AlignLeft
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    font.pointSize: 22 * Theme.pt
                    font.weight: Font.Bold
                    enabled: root.payNow.amountEnabled === true
                    onTextEdited: root.page.amount = text
                }
            }
            Btn {
                objectName: "pay-half"
                label: root.payNow.halfLabel || ""
                enabled: root.payNow.amountEnabled === true
                press: function() { root.page.half() }
            }
            Btn {
                objectName: "pay-all"
                label: root.payNow.allLabel || ""
                enabled: root.payNow.amountEnabled === true
                press: function() { root.page.all() }
            }
        }
        ColumnLayout {
            objectName: "tip-area"
            visible: root.payNow.tipShown === true
            Layout.fillWidth: true
            spacing: 6
            Sentence {
                objectName: "tip-now"
                text: root.payNow.tipLine || ""
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: root.payNow.chips || []
                    Btn {
                        required property var modelData
                        objectName: modelData.key
                        small: true
                        kind: modelData.chosen ? "primary" : "normal"
                        label: modelData.label
                        enabled: root.payNow.amountEnabled === true
                        press: function() { root.page.chooseTip(modelData.value) }
                    }
                }
                Btn {
                    objectName: "tip-custom"
                    small: true
                    label: root.payNow.otherTipLabel || ""
                    enabled: root.payNow.amountEnabled === true
                    press: function() { root.page.customTip(root.over) }
                }
            }
        }
        Btn {
            objectName: "pay-card"
            visible: root.payNow.cardShown === true
            Layout.fillWidth: true
            big: true
            kind: "primary"
            iconName: "sim_card"
            label: root.payNow.cardLabel || ""
            enabled: !root.busy
            press: function() { root.page.payCard(root.over) }
        }
        Muted {
            objectName: "no-reader"
            visible: root.payNow.cardShown !== true
            Layout.fillWidth: true
            text: root.payNow.noReaderText || ""
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            objectName: "pay-android"
            visible: root.payNow.androidShown === true
            Layout.fillWidth: true
            big: true
            iconName: "smartphone"
            label: root.payNow.androidLabel || ""
            enabled: !root.busy
            press: function() { root.page.payPhone() }
        }
        Muted {
            objectName: "android-requirements"
            visible: root.payNow.androidShown === true && (root.payNow.androidRequirements || "") !== ""
            Layout.fillWidth: true
            text: root.payNow.androidRequirements || ""
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            objectName: "pay-cash"
            Layout.fillWidth: true
            big: true
            iconName: "receipt_long"
            label: root.payNow.cashLabel || ""
            enabled: !root.busy
            press: function() { root.page.payCash() }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Btn {
                objectName: "pay-link"
                visible: root.payNow.linkShown === true
                kind: "ghost"
                iconName: "chat_bubble_outline"
                label: root.payNow.linkLabel || ""
                enabled: !root.busy
                press: function() { root.page.payLink(root.over) }
            }
            Btn {
                objectName: "pay-elsewhere"
                kind: "ghost"
                iconName: "store"
                label: root.payNow.elsewhereLabel || ""
                enabled: !root.busy
                press: function() { root.page.payElsewhere(root.over) }
            }
            Btn {
                objectName: "bill-short"
                visible: root.payNow.shortShown === true
                kind: "ghost"
                label: root.payNow.shortLabel || ""
                enabled: !root.busy
                press: function() { root.page.closeShort(root.over) }
            }
        }
    }

    // The head of the receipt; the part lines follow.
    ColumnLayout {
        objectName: "bill-receipt"
        visible: root.view.section === "receipt"
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            spacing: 8
            Icon {
                name: root.receipt.paid === true ? "check_circle" : "info"
                size: 26
                color: root.receipt.paid === true ? "#2BB673" : "#F2A93B"
            }
            Pill {
                objectName: "bill-paid-badge"
                visible: root.receipt.badgeShown === true
                tone: "green"
                label: root.receipt.badgeLabel || ""
            }
            Text {
                objectName: "bill-receipt-heading"
                visible: (root.receipt.heading || "") !== ""
                text: root.receipt.heading || ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(22)
            }
        }
        Muted {
            objectName: "bill-short-reason"
            visible: (root.receipt.reason || "") !== ""
            Layout.fillWidth: true
            text: root.receipt.reason || ""
            horizontalAlignment: Text.AlignLeft
        }
    }
}
