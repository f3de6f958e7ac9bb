import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn
import Brenvik.Account

// Two-step verification on the account page: the loading block, the failed load with Try again, or the
// settings (off: the turn-on button; on: the ways, the areas and the turn-off button).
Item {
    id: root
    property var session: null
    // "en", "fa", "faDigits"; empty: the wording above.
    property string wording: ""
    readonly property alias model: panelModel
    readonly property bool busy: panelModel.saving
    implicitWidth: 560
    implicitHeight: panel.implicitHeight

    // One way of getting codes: its icon, title and line, and its control at the end.
    component WayRow: ColumnLayout {
        id: way
        property string icon: ""
        property string title: ""
        property string subtitle: ""
        property bool divider: true
        default property alias trailing: end.data
        Layout.fillWidth: true
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 14
            LogoBox {
                Layout.alignment: Qt.AlignVCenter
                icon: way.icon
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: way.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Muted {
                    Layout.fillWidth: true
                    visible: way.subtitle !== ""
                    text: way.subtitle
                    elide: Text.ElideNone
                }
            }
            Row {
                id: end
                Layout.alignment: Qt.AlignVCenter
            }
        }
        Rectangle {
            visible: way.divider
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.colors.lineColor
        }
    }

    TwoStepPanelModel {
        id: panelModel
        session: root.session
        wording: root.wording
    }

    Panel {
        id: panel
        objectName: "two-step"
        width: root.width
        hInset: 20
        vInset: 18

        ColumnLayout {
            spacing: 12

            // Loading.
            ColumnLayout {
                objectName: "stepup-loading"
                visible: panelModel.view === "loading"
                Layout.fillWidth: true
                Layout.preferredHeight: 288
                spacing: 12
                Accessible.name: panelModel.word("loading")
                Repeater {
                    model: [0.45, 0.9, 0.7, 1, 1, 0.6]
                    Rectangle {
                        required property real modelData
                        Layout.preferredWidth: modelData * (panel.availableWidth)
                        Layout.preferredHeight: 18
                        radius: 6
                        color: Theme.colors.lineColor
                        opacity: 0.6
                    }
                }
                Item { Layout.fillHeight: true }
            }

            // A failed load.
            Text {
                objectName: "stepup-error"
                visible: panelModel.view === "error"
                Layout.fillWidth: true
                text: panelModel.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Btn {
                objectName: "stepup-retry"
                visible: panelModel.view === "error"
                label: panelModel.word("retry")
                press: panelModel.loading ? null : function() { panelModel.load() }
            }

            // The settings.
            RowLayout {
                visible: panelModel.view === "on" || panelModel.view === "off"
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "stepup-title"
                    Layout.fillWidth: true
                    text: panelModel.word("title")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                    wrapMode: Text.Wrap
                }
                Pill {
                    objectName: "stepup-state"
                    label: panelModel.enabled ? panelModel.word("on") : panelModel.word("off")
                    tone: panelModel.enabled ? "green" : "neutral"
                }
            }
            ColumnLayout {
                visible: panelModel.saving
                Layout.fillWidth: true
                spacing: 4
                ProgressBar {
                    Layout.fillWidth: true
                    indeterminate: true
                    implicitHeight: 3
                }
                Muted {
                    objectName: "stepup-saving"
                    text: panelModel.word("saving")
                }
            }
            Muted {
                objectName: "stepup-intro"
                visible: panelModel.view === "on" || panelModel.view === "off"
                Layout.fillWidth: true
                text: panelModel.intro
                size: 13
            }
            Btn {
                objectName: "stepup-turn-on"
                visible: panelModel.view === "off"
                kind: "primary"
                iconName: "shield"
                label: panelModel.word("turnOn")
                press: root.busy ? null : function() { panelModel.turnOn() }
            }

            ColumnLayout {
                visible: panelModel.view === "on"
                Layout.fillWidth: true
                spacing: 8

                Text {
                    Layout.fillWidth: true
                    text: panelModel.word("ways")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.weight: Font.DemiBold
                    font.pointSize: 13.5 * Theme.pt
                }
                WayRow {
                    objectName: "stepup-totp"
                    icon: "smartphone"
                    title: panelModel.word("way.totp")
                    subtitle: panelModel.totpSubtitle
                    Btn {
                        objectName: panelModel.totpAction === "remove" ? "stepup-totp-remove"
                                    : panelModel.totpAction === "add" ? "stepup-totp-add" : "stepup-totp-setup"
                        small: true
                        label: panelModel.totpAction === "remove" ? panelModel.word("remove")
                                                                  : panelModel.word("add")
                        press: root.busy ? null : function() { panelModel.totpPressed() }
                    }
                }
                WayRow {
                    objectName: "stepup-sms"
                    visible: panelModel.smsShown
                    icon: "chat_bubble_outline"
                    title: panelModel.word("way.sms")
                    subtitle: panelModel.smsSubtitle
                    divider: panelModel.smsConfirmed
                    Btn {
                        objectName: "stepup-phone-remove"
                        visible: panelModel.smsConfirmed
                        small: true
                        label: panelModel.word("remove")
                        press: root.busy ? null : function() { panelModel.removePhone() }
                    }
                }
                ColumnLayout {
                    objectName: "stepup-phone-form"
                    visible: panelModel.smsShown && !panelModel.smsConfirmed
                    Layout.fillWidth: true
                    spacing: 8
                    Muted {
                        Layout.fillWidth: true
                        text: panelModel.word("phoneIntro")
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TextInputField {
                            id: phoneField
                            objectName: "stepup-phone"
                            Layout.fillWidth: true
                            LayoutMirroring.enabled: false
                            horizontalAlignment: TextInput.AlignLeft
                            placeholderText: panelModel.phoneHint
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            text: panelModel.phone.text
                            onTextEdited: panelModel.phone.text = phoneField.text
                        }
                        Btn {
                            objectName: "stepup-phone-send"
                            label: panelModel.codeSent ? panelModel.word("sendAgain") : panelModel.word("sendCode")
                            press: root.busy ? null : function() { panelModel.sendPhoneCode() }
                        }
                    }
                    RowLayout {
                        visible: panelModel.codeSent
                        Layout.fillWidth: true
                        spacing: 8
                        CodeField {
                            objectName: "stepup-phone-code"
                            Layout.fillWidth: true
                            input: panelModel.code
                            hint: panelModel.word("codeHint")
                            label: panelModel.word("codeHint")
                        }
                        Btn {
                            objectName: "stepup-phone-confirm"
                            kind: "primary"
                            label: panelModel.word("confirm")
                            press: root.busy ? null : function() { panelModel.confirmPhone() }
                        }
                    }
                }
                WayRow {
                    objectName: "stepup-email"
                    icon: "mailbox"
                    title: panelModel.word("way.email")
                    subtitle: panelModel.emailSubtitle
                    divider: false
                    Pill {
                        label: panelModel.word("alwaysOn")
                        tone: "green"
                    }
                }

                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: panelModel.word("areasHeading")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.weight: Font.DemiBold
                    font.pointSize: 13.5 * Theme.pt
                }
                Repeater {
                    model: panelModel.areas
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: modelData.label
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.weight: Font.Medium
                                font.pointSize: 13.5 * Theme.pt
                            }
                            Muted {
                                Layout.fillWidth: true
                                text: modelData.description
                                size: 12.5
                            }
                        }
                        KitSwitch {
                            id: areaSwitch
                            objectName: "stepup-area-" + modelData.key
                            checked: modelData.on
                            enabled: !modelData.locked && !root.busy
                            Accessible.name: modelData.label
                            onToggled: {
                                panelModel.setArea(modelData.key, areaSwitch.checked)
                                areaSwitch.checked = Qt.binding(function() { return modelData.on })
                            }
                        }
                    }
                }
                Btn {
                    objectName: "stepup-turn-off"
                    Layout.topMargin: 8
                    kind: "danger"
                    label: panelModel.word("turnOff")
                    press: root.busy ? null : function() { panelModel.turnOff() }
                }
            }
        }
    }
}
