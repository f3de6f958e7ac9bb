import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Dishes
import Brenvik.Rewards

// The till: the code field a keyboard-mode scanner types into (Enter sends it), the camera button, the
// scanned customer's cards with the sale to record, and the receipt of the last sale.
ColumnLayout {
    id: root
    property BusinessRewardsPageState page: null
    property string wording: "en"
    readonly property var words: root.page.words
    spacing: 12
    Layout.fillWidth: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    Field {
        Layout.fillWidth: true
        label: root.words.scanLabel || ""
        TextInputField {
            id: codeField
            objectName: "rewards-scan-input"
            focus: true
            echoMode: TextInput.Password
            passwordCharacter: "•"
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            text: root.page.codeText
            onTextEdited: root.page.codeText = text
            // The field's text may run ahead of the state's while a scanner types: send what it holds.
            onAccepted: {
                root.page.codeText = text
                root.page.submitCode()
            }
            Component.onCompleted: forceActiveFocus()
            onVisibleChanged: if (visible) forceActiveFocus()
        }
    }
    Btn {
        objectName: "rewards-camera"
        iconName: "photo_camera"
        label: root.words.useCamera || ""
        enabled: !root.page.busy
        press: root.page.busy ? null : () => root.page.useCamera()
    }

    ColumnLayout {
        visible: root.page.hasCustomer
        Layout.fillWidth: true
        spacing: 10
        Text {
            objectName: "customer-name"
            Layout.fillWidth: true
            text: root.page.firstName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Repeater {
            model: root.page.customerCards
            delegate: Panel {
                required property var modelData
                required property int index
                objectName: "customer-card-" + index
                Layout.fillWidth: true
                hInset: 0
                vInset: 0
                Tile {
                    noDivider: true
                    title: modelData.name
                    subtitle: modelData.line
                }
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.restaurant || ""
            Dropdown {
                objectName: "sale-place"
                Layout.fillWidth: true
                enabled: !root.page.busy
                items: root.page.places.map(place => ({ "value": place.id, "label": place.name }))
                value: root.page.placeId
                change: chosen => root.page.choosePlace(chosen)
            }
        }
        Line {
            text: root.words.explain || ""
            color: Theme.colors.inkMuted
        }
        DishPicker {
            objectName: "sale-dishes-" + root.page.placeId
            dishes: root.page.placeDishes
            labels: root.page.pickerLabels
            selected: root.page.chosenDishes
            title: root.words.purchased || ""
            currency: "£"
            keyPrefix: "dish"
            wording: root.wording
            change: selection => root.page.chooseDishes(selection)
        }
        Repeater {
            model: root.page.dishRows
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                Line {
                    text: modelData.name
                }
                Btn {
                    objectName: "sale-remove-" + modelData.id
                    small: true
                    label: "−"
                    enabled: !root.page.busy
                    press: () => root.page.takeOne(modelData.id)
                }
                Text {
                    objectName: "sale-qty-" + modelData.id
                    text: modelData.qtyText
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font: Theme.titleFont(15)
                }
                Btn {
                    objectName: "sale-add-" + modelData.id
                    small: true
                    label: "+"
                    enabled: !root.page.busy
                    press: () => root.page.addOne(modelData.id)
                }
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.redeem || ""
            Dropdown {
                objectName: "sale-redeem"
                Layout.fillWidth: true
                enabled: !root.page.busy
                items: root.page.redeemChoices
                value: root.page.redeemCardId
                change: chosen => root.page.chooseRedeem(chosen)
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.reference || ""
            TextInputField {
                objectName: "sale-reference"
                text: root.page.reference
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextEdited: root.page.reference = text
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.total || ""
            TextInputField {
                objectName: "sale-total"
                text: root.page.total
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: root.page.total = text
            }
        }
        SwitchRow {
            objectName: "sale-paid"
            Layout.fillWidth: true
            label: root.words.paid || ""
            value: root.page.paid
            change: root.page.busy ? null : wanted => root.page.paid = wanted
        }
        Muted {
            Layout.fillWidth: true
            text: root.words.paidSubtitle || ""
            size: 12.5
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            objectName: "sale-confirm"
            kind: "primary"
            label: root.words.confirm || ""
            enabled: !root.page.busy
            press: root.page.busy ? null : () => root.page.confirm()
        }
    }
    TillReceiptCard {
        visible: root.page.hasReceipt
        page: root.page
    }
}
