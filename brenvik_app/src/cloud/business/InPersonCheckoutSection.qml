import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// Whether customers may order unpaid and pay in person, and up to which amounts.
ColumnLayout {
    id: root
    property alias session: checkout.session
    property alias tenant: checkout.tenant
    property string wording: "en"
    readonly property InPersonCheckoutSetting viewState: checkout
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true
    spacing: 0

    InPersonCheckoutSetting {
        id: checkout
        wording: root.wording
        context: root
    }
    Section {
        Layout.fillWidth: true
        title: checkout.words.title
        Muted {
            Layout.fillWidth: true
            text: checkout.words.intro
            size: 12.5
            horizontalAlignment: Text.AlignLeft
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: checkout.loaded
            spacing: 8
            SwitchRow {
                objectName: "accept-cash-in-person"
                Layout.fillWidth: true
                label: checkout.words.cash
                value: checkout.cash
                enabled: !checkout.busy
                change: on => checkout.setCash(on)
            }
            SwitchRow {
                objectName: "accept-card-in-person"
                Layout.fillWidth: true
                label: checkout.words.card
                value: checkout.card
                enabled: !checkout.busy
                change: on => checkout.setCard(on)
            }
            Muted {
                objectName: "card-in-person-help"
                Layout.fillWidth: true
                text: checkout.cardHelp
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            SwitchRow {
                objectName: "unpaid-verified-phone"
                Layout.fillWidth: true
                label: checkout.words.phone
                value: checkout.phoneVerified
                enabled: !checkout.busy
                change: on => checkout.setPhoneVerified(on)
            }
            Muted {
                Layout.fillWidth: true
                text: checkout.words.phoneLine
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            Field {
                Layout.fillWidth: true
                label: checkout.words.maxLabel
                TextInputField {
                    objectName: "unpaid-limit"
                    text: checkout.maxInput
                    enabled: !checkout.busy
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: checkout.maxInput = text
                }
            }
            Field {
                Layout.fillWidth: true
                label: checkout.words.firstLabel
                TextInputField {
                    objectName: "unpaid-first-limit"
                    text: checkout.firstInput
                    enabled: !checkout.busy
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: checkout.firstInput = text
                }
            }
            Muted {
                Layout.fillWidth: true
                text: checkout.words.limitsNote
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            Btn {
                objectName: "unpaid-save-limits"
                kind: "ghost"
                label: checkout.words.save
                enabled: !checkout.busy
                press: () => checkout.saveLimits()
            }
        }
        Text {
            objectName: "unpaid-settings-error"
            Layout.fillWidth: true
            visible: checkout.error !== ""
            text: checkout.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            objectName: "unpaid-settings-retry"
            visible: !checkout.loaded && checkout.error !== "" && !checkout.busy
            kind: "ghost"
            small: true
            label: checkout.words.retry
            press: () => checkout.retry()
        }
        ProgressBar {
            Layout.fillWidth: true
            visible: checkout.busy
            indeterminate: true
        }
    }
}
