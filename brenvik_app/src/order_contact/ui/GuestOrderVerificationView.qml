import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.OrderContact

// The guest's confirmation of the e-mail address or phone number of an order: ask for a code, type the six
// digits back. Everything shown is the card state's; the counter comes from the page.
Panel {
    id: root
    property GuestOrderVerificationCard card: null
    property OrderContactPageState page: null
    readonly property string channel: root.card ? root.card.channel : "email"
    readonly property bool busy: root.card ? root.card.busy : false
    objectName: root.channel + "-card"
    hInset: 16
    vInset: 14

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    ColumnLayout {
        spacing: 8
        Line {
            objectName: root.channel + "-card-title"
            text: root.card ? root.card.title : ""
            font.weight: Font.Bold
        }
        Line {
            text: root.card ? root.card.explanation : ""
            color: Theme.colors.inkMuted
        }
        Line {
            objectName: root.channel + "-code-error"
            visible: text !== ""
            text: root.card ? root.card.error : ""
            color: Theme.colors.redInk
        }
        Line {
            objectName: root.channel + "-code-notice"
            visible: root.card ? root.card.sent : false
            text: root.card ? root.card.notice : ""
        }
        ColumnLayout {
            visible: root.card ? root.card.sent : false
            Layout.fillWidth: true
            spacing: 2
            Muted {
                text: root.card ? root.card.codeLabel : ""
            }
            TextInputField {
                objectName: root.channel + "-code-field"
                Layout.fillWidth: true
                // Codes are digits: left to right in both languages.
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
                maximumLength: 6
                inputMethodHints: Qt.ImhDigitsOnly
                readOnly: root.busy
                text: root.card ? root.card.code : ""
                onTextEdited: if (root.card) root.card.code = text
            }
            RowLayout {
                Layout.fillWidth: true
                Muted {
                    Layout.fillWidth: true
                    text: root.card ? root.card.codeHelp : ""
                    horizontalAlignment: Text.AlignLeft
                }
                Muted {
                    objectName: root.channel + "-code-counter"
                    text: root.page && root.card ? root.page.codeCounter(root.card.code) : ""
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: root.channel + "-verify"
                visible: root.card ? root.card.sent : false
                kind: "primary"
                small: true
                label: root.card ? root.card.verifyLabel : ""
                press: root.card && !root.busy && root.card.codeReady ? () => root.card.act(true) : null
            }
            Btn {
                objectName: root.channel + "-request"
                small: true
                label: root.card ? root.card.requestLabel : ""
                press: root.card && !root.busy ? () => root.card.act(false) : null
            }
        }
    }
}
