import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Cloud
import Brenvik.SignIn

// "Reset password", pushed over the sign-in screen: the address and the way the code travels, then the code
// and the new password twice. The state decides; this page lays it out.
OverlayPage {
    id: page
    // The PasswordRecoveryScreenState.
    property QtObject model: null
    readonly property bool idle: page.model !== null && !page.model.busy
    readonly property bool done: page.model !== null && page.model.done
    readonly property bool sent: page.model !== null && page.model.sent
    objectName: "password-recovery-page"
    pageTitle: page.model ? page.model.word("title") : ""
    busy: page.model !== null && page.model.busy

    Flickable {
        id: scroller
        objectName: "recovery-scroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 40
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(440, scroller.width - 40)
            x: (scroller.width - width) / 2
            y: 20
            spacing: 20

            // Done: only the way back.
            Text {
                objectName: "recovery-done-text"
                visible: page.done
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: page.model ? page.model.word("doneText") : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
            }
            PrimaryButton {
                objectName: "recovery-back"
                visible: page.done
                width: parent.width
                label: page.model ? page.model.word("back") : ""
                press: () => page.finish(true)
            }

            Muted {
                objectName: "recovery-notice"
                visible: !page.done && page.model !== null && page.model.showProviderNotice
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                size: 13.5
                text: page.model ? page.model.word("notice") : ""
            }
            Field {
                visible: !page.done
                width: parent.width
                label: page.model ? page.model.word("emailLabel") : ""
                TextInputField {
                    id: email
                    objectName: "recovery-email"
                    // Addresses read left to right in every wording.
                    LayoutMirroring.enabled: false
                    horizontalAlignment: TextInput.AlignLeft
                    enabled: page.model !== null && page.model.addressEditable
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    property string autofillHint: "email"
                    text: page.model ? page.model.emailInput.text : ""
                    Accessible.name: page.model ? page.model.word("emailLabel") : ""
                    onTextEdited: if (page.model) page.model.emailInput.text = email.text
                }
            }
            Field {
                visible: !page.done
                width: parent.width
                label: page.model ? page.model.word("methodLabel") : ""
                Dropdown {
                    objectName: "recovery-method"
                    enabled: page.idle
                    items: page.model ? page.model.methods : []
                    value: page.model ? page.model.method : "email"
                    change: value => page.model.chooseMethod(value)
                    Accessible.name: page.model ? page.model.word("methodLabel") : ""
                }
            }
            Muted {
                objectName: "recovery-phone-hint"
                visible: !page.done && page.model !== null && page.model.showPhone
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: page.model ? page.model.word("phoneHint") : ""
            }
            ContactPhoneField {
                id: phoneField
                objectName: "recovery-phone"
                visible: !page.done && page.model !== null && page.model.showPhone
                width: parent.width
                controller: page.model ? page.model.phoneInput : null
                enabled: page.model !== null && page.model.addressEditable
                locale: page.model ? page.model.locale : "en"
                onReady: if (page.model) page.model.registerPhoneNumber(phoneField)
            }

            Text {
                objectName: "recovery-sent"
                visible: !page.done && page.sent
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: page.model ? page.model.word("sentNotice") : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.greenInk
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Field {
                visible: !page.done && page.sent
                width: parent.width
                label: page.model ? page.model.word("codeLabel") : ""
                CodeField {
                    objectName: "recovery-code"
                    input: page.model ? page.model.codeInput : null
                    label: page.model ? page.model.word("codeLabel") : ""
                    hint: "000000"
                    font.family: Theme.plexMono
                    pointSize: 18
                    letterSpacing: 6
                    oneTimeCode: true
                }
            }
            NewPasswordInput {
                visible: !page.done && page.sent
                width: parent.width
                key: "recovery-password"
                label: page.model ? page.model.word("newPassword") : ""
                model: page.model
                hand: text => page.model.setPassword(text)
                onSubmitted: if (page.idle) page.model.save()
            }
            NewPasswordInput {
                visible: !page.done && page.sent
                width: parent.width
                key: "recovery-again"
                label: page.model ? page.model.word("again") : ""
                model: page.model
                hand: text => page.model.setAgain(text)
                onSubmitted: if (page.idle) page.model.save()
            }
            PrimaryButton {
                objectName: "recovery-save"
                visible: !page.done && page.sent
                width: parent.width
                busy: page.model !== null && page.model.busy
                label: page.model ? page.model.word("save") : ""
                press: page.idle ? function() { page.model.save() } : null
            }
            Text {
                objectName: "recovery-error"
                visible: !page.done && page.model !== null && page.model.error !== ""
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: page.model ? page.model.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "recovery-send"
                // At the line's start in either reading direction.
                anchors.left: parent.left
                visible: !page.done
                kind: "ghost"
                label: page.model ? page.model.sendLabel : ""
                press: page.idle ? function() { page.model.send() } : null
            }
            Btn {
                objectName: "recovery-change"
                anchors.left: parent.left
                visible: !page.done && page.sent
                kind: "ghost"
                label: page.model ? page.model.word("change") : ""
                press: page.idle ? function() { page.model.change() } : null
            }
        }
    }
}
