import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Safety
import Brenvik.Phone

// The customer texts of one of the business's numbers: the number chooser, the SMS credit and the month's
// use, the compose panel and the message log. Everything it shows comes from the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property string numberId: ""
    readonly property CustomerMessagesPageState model: CustomerMessagesPageState {
        id: page
        session: root.session
        wording: root.wording
        numberId: root.numberId
    }
    readonly property var view: page.view
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    component Note: Muted {
        Layout.fillWidth: true
        size: 12.5
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: root.view.heading || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
        Note {
            text: root.view.intro || ""
        }
        Skeleton {
            objectName: "messages-loading"
            visible: root.view.skeleton === true
            Layout.fillWidth: true
            Layout.preferredHeight: 240
            layout: Skeleton.Chat
        }
        RowLayout {
            visible: (root.view.error || "") !== ""
            Layout.fillWidth: true
            spacing: 10
            Line {
                objectName: "messages-error"
                text: root.view.error || ""
                color: Theme.colors.redInk
            }
            Btn {
                objectName: "messages-retry"
                kind: "ghost"
                small: true
                label: root.view.tryAgain || ""
                enabled: root.view.tryAgainEnabled === true
                press: function() { page.retry() }
            }
        }
        Line {
            objectName: "messages-no-numbers"
            visible: (root.view.noNumbers || "") !== ""
            text: root.view.noNumbers || ""
        }
        Dropdown {
            objectName: "messages-number"
            visible: root.view.chooser === true
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            Accessible.name: root.view.numberLabel || ""
            enabled: root.view.chooseEnabled === true
            items: root.view.numberItems || []
            value: root.view.selected || ""
            change: function(id) { page.choose(id) }
        }
        Panel {
            visible: root.view.answered === true
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 8
                Line {
                    objectName: "phone-credit"
                    text: root.view.credit || ""
                    font.weight: Font.DemiBold
                }
                Note {
                    text: root.view.creditNote || ""
                }
                Line {
                    objectName: "messages-usage"
                    text: root.view.usage || ""
                }
                Btn {
                    objectName: "messages-add-credit"
                    visible: root.view.addCredit === true
                    label: root.view.addCreditLabel || ""
                    enabled: root.view.addCreditEnabled === true
                    press: function() { page.topUp() }
                }
                Note {
                    objectName: "messages-credit-waits"
                    visible: (root.view.creditWaits || "") !== ""
                    text: root.view.creditWaits || ""
                }
            }
        }
        Note {
            objectName: "texts-by-brenvik"
            visible: root.view.answered === true && (root.view.byBrenvik || "") !== ""
            text: root.view.byBrenvik || ""
        }
        Note {
            objectName: "messages-activation"
            visible: root.view.answered === true && (root.view.activation || "") !== ""
            text: root.view.activation || ""
        }
        Panel {
            objectName: "messages-compose"
            visible: root.view.answered === true && root.view.compose === true
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 10
                Field {
                    Layout.fillWidth: true
                    label: root.view.toLabel || ""
                    TextInputField {
                        objectName: "messages-to"
                        Layout.fillWidth: true
                        LayoutMirroring.enabled: false
                        horizontalAlignment: TextInput.AlignLeft
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        Accessible.name: root.view.toLabel || ""
                        enabled: root.view.composeEnabled === true
                        text: page.numberText
                        onTextEdited: page.editNumber(text)
                    }
                }
                Btn {
                    objectName: "messages-choose-customer"
                    visible: root.view.chooseCustomer === true
                    kind: "ghost"
                    small: true
                    iconName: "contact_phone"
                    label: root.view.chooseCustomerLabel || ""
                    enabled: root.view.composeEnabled === true
                    press: function() { page.chooseCustomer(root) }
                }
                Field {
                    Layout.fillWidth: true
                    label: root.view.messageLabel || ""
                    hint: root.view.counter || ""
                    TextArea {
                        id: message
                        objectName: "messages-body"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(2, Math.min(6, message.lineCount)) * lines.height
                                                + topPadding + bottomPadding
                        FontMetrics {
                            id: lines
                            font: message.font
                        }
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        horizontalAlignment: Text.AlignLeft
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        Accessible.name: root.view.messageLabel || ""
                        enabled: root.view.composeEnabled === true
                        text: page.messageText
                        onTextChanged: if (message.text !== page.messageText) page.editMessage(message.text)
                        background: Rectangle {
                            color: Theme.theme.inputFill
                            radius: Theme.theme.inputRadius
                            border.width: message.activeFocus ? Theme.theme.inputFocusBorderWidth
                                                              : Theme.theme.inputBorderWidth
                            border.color: message.activeFocus ? Theme.theme.inputFocusBorder
                                                              : Theme.theme.inputBorder
                        }
                    }
                }
                Note {
                    text: root.view.sendNote || ""
                }
                Btn {
                    objectName: "messages-send"
                    kind: "primary"
                    label: root.view.sendLabel || ""
                    enabled: root.view.composeEnabled === true
                    press: function() { page.send() }
                }
            }
        }
        Line {
            objectName: "messages-sync-error"
            visible: root.view.answered === true && (root.view.syncError || "") !== ""
            text: root.view.syncError || ""
            color: Theme.colors.redInk
        }
        Btn {
            objectName: "messages-refresh"
            visible: root.view.answered === true
            kind: "ghost"
            iconName: "refresh"
            label: root.view.refreshLabel || ""
            press: function() { page.refresh() }
        }
        Line {
            objectName: "messages-empty"
            visible: root.view.answered === true && (root.view.empty || "") !== ""
            text: root.view.empty || ""
        }
        Repeater {
            model: root.view.answered === true ? (root.view.rows || []) : []
            delegate: Panel {
                id: row
                required property var modelData
                objectName: "message-" + row.modelData.index
                Layout.fillWidth: true
                RowLayout {
                    spacing: 10
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: row.modelData.inbound ? "arrow_back" : "arrow_forward"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Line {
                            objectName: "message-title-" + row.modelData.index
                            text: row.modelData.title
                            font.weight: Font.DemiBold
                        }
                        Line {
                            objectName: "message-body-" + row.modelData.index
                            text: row.modelData.body
                        }
                        Note {
                            objectName: "message-meta-" + row.modelData.index
                            text: row.modelData.meta
                        }
                    }
                    ContentActions {
                        visible: row.modelData.menu === true
                        Layout.alignment: Qt.AlignTop
                        session: root.session
                        kind: "sms"
                        contentId: row.modelData.id
                        wording: root.wording
                        done: () => page.refresh()
                    }
                    TapHandler {
                        onTapped: page.pickRow(row.modelData.index)
                    }
                }
            }
        }
    }
}
