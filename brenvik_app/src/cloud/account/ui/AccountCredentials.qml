import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn
import Brenvik.Account

// The account page's sign-in details: the Profile panel (name, contact, verified pill) beside the Password
// panel. The password fields keep their own text and hand it to the model only when an attempt starts; they
// are emptied when it ends, failed or not.
Item {
    id: root
    objectName: "account-credentials"
    // The CloudSession.
    property var session: null
    // "en", "fa", "faDigits"; empty: the localisation above.
    property string wording: ""
    readonly property alias model: credentials
    readonly property bool rtl: credentials.shownWording !== "en"
    implicitWidth: 720
    implicitHeight: grid.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    AccountCredentialsModel {
        id: credentials
        session: root.session
        wording: root.wording
        page: root
        onAttemptEnded: {
            currentPassword.clear()
            newPassword.clear()
        }
    }

    function changePassword() {
        credentials.changePassword(currentPassword.text, newPassword.text)
    }

    Grid {
        id: grid
        width: root.width

        Panel {
            ColumnLayout {
                spacing: 14
                Text {
                    objectName: "account-profile-title"
                    Layout.fillWidth: true
                    text: credentials.profileTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                }
                Field {
                    Layout.fillWidth: true
                    label: credentials.nameLabel
                    TextInputField {
                        objectName: "account-name"
                        Layout.fillWidth: true
                        enabled: !credentials.saving
                        text: credentials.nameField.text
                        horizontalAlignment: Text.AlignLeft
                        onTextEdited: credentials.nameField.text = text
                        onAccepted: credentials.save()
                        Accessible.name: credentials.nameLabel
                        readonly property string autofillHint: "name"
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: credentials.contactLabel
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Text {
                            objectName: "account-contact"
                            Layout.fillWidth: true
                            text: credentials.contactText
                            textFormat: Text.PlainText
                            // An address or number reads left to right; the empty line follows the page.
                            LayoutMirroring.enabled: false
                            horizontalAlignment: credentials.hasContact || !root.rtl ? Text.AlignLeft
                                                                                      : Text.AlignRight
                            color: credentials.hasContact ? Theme.colors.ink : Theme.colors.inkMuted
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            wrapMode: Text.WrapAnywhere
                        }
                        Pill {
                            objectName: "account-verified"
                            label: credentials.pillLabel
                            tone: credentials.pillTone
                        }
                    }
                }
                Btn {
                    objectName: "account-save"
                    label: credentials.saveLabel
                    kind: "primary"
                    enabled: !credentials.saving
                    press: () => credentials.save()
                }
            }
        }

        Panel {
            ColumnLayout {
                spacing: 14
                Text {
                    objectName: "account-password-title"
                    Layout.fillWidth: true
                    text: credentials.passwordTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                }
                Field {
                    Layout.fillWidth: true
                    label: credentials.currentLabel
                    BusinessPasswordField {
                        id: currentPassword
                        objectName: "pw-current"
                        Layout.fillWidth: true
                        wording: root.rtl ? "fa" : "en"
                        autofillHints: ["password"]
                        enabled: !credentials.changing
                        Accessible.name: credentials.currentLabel
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: credentials.newLabel
                    hint: credentials.newHint
                    BusinessPasswordField {
                        id: newPassword
                        objectName: "pw-new"
                        Layout.fillWidth: true
                        wording: root.rtl ? "fa" : "en"
                        autofillHints: ["newPassword"]
                        enabled: !credentials.changing
                        onSubmitted: () => root.changePassword()
                        Accessible.name: credentials.newLabel
                    }
                }
                Text {
                    objectName: "pw-changed"
                    Layout.fillWidth: true
                    visible: credentials.passwordChanged
                    text: credentials.changedText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.greenInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "pw-change"
                    label: credentials.changeLabel
                    enabled: !credentials.changing
                    press: () => root.changePassword()
                }
            }
        }
    }
}
