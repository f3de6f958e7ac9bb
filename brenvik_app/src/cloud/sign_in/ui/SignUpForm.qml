import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud
import Brenvik.Cloud.Connectors
import Brenvik.SignIn

// The sign-up form of the sign-in screen over its state: e-mail, phone and a new password, and for a new
// business its name and the two assistant choices. The state checks, sends and words everything.
Column {
    id: root
    property QtObject model: null
    readonly property bool idle: !root.model.busy
    readonly property bool invited: root.model.inviteWaiting
    readonly property var errors: root.model.fieldErrors
    spacing: 14

    function errorOf(key) { return root.errors[key] !== undefined ? root.errors[key] : "" }

    SignUpWords { id: words }

    Text {
        objectName: "title"
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: root.model.signUpTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(28)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Muted {
        objectName: "subtitle"
        width: parent.width
        size: 14
        horizontalAlignment: Text.AlignLeft
        text: root.model.signUpLine
    }

    ProviderButtons {
        width: parent.width
        model: root.model
    }

    Row {
        objectName: "or-divider"
        visible: root.model.showDivider
        width: parent.width
        spacing: 10
        Rectangle { width: (parent.width - orText.width - 20) / 2; height: 1; color: Theme.colors.lineColor; anchors.verticalCenter: parent.verticalCenter }
        Muted { id: orText; text: root.model.word("or") }
        Rectangle { width: (parent.width - orText.width - 20) / 2; height: 1; color: Theme.colors.lineColor; anchors.verticalCenter: parent.verticalCenter }
    }

    Column {
        width: parent.width
        spacing: 6
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: root.model.word("emailLabel")
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        TextInputField {
            id: emailField
            objectName: "email"
            width: parent.width
            property var autofillHints: ["username", "email"]
            text: root.model.emailInput.text
            placeholderText: root.model.word("emailHint")
            // Addresses read left to right in every wording.
            LayoutMirroring.enabled: false
            horizontalAlignment: TextInput.AlignLeft
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            Accessible.name: root.model.word("emailLabel")
            onTextEdited: {
                root.model.emailInput.text = text
                root.model.emailEdited()
            }
            onAccepted: emailField.nextItemInFocusChain(true).forceActiveFocus()
        }
        FieldError {
            objectName: "email-error"
            text: root.errorOf("email")
        }
    }

    ContactPhoneField {
        id: phoneField
        objectName: "phone"
        width: parent.width
        controller: root.model.phoneInput
        enabled: root.idle
        required: true
        locale: root.model.locale
        errorText: root.errorOf("phone")
        onChanged: root.model.fieldEdited("phone")
        onCountry: code => root.model.country = code ? code : ""
        onReady: root.model.registerPhoneNumber(phoneField)
    }

    PasswordInput {
        id: passwordInput
        width: parent.width
        model: root.model
        autofillHints: ["newPassword"]
        errorText: root.errorOf("password")
        onSubmitted: root.model.submit()
    }
    Connections {
        target: passwordInput.input
        function onTextEdited() { root.model.fieldEdited("password") }
    }

    Column {
        visible: !root.invited
        width: parent.width
        spacing: 6
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: words.word("companyLabel", root.model.locale)
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        TextInputField {
            objectName: "company"
            width: parent.width
            property var autofillHints: ["organizationName"]
            text: root.model.companyInput.text
            Accessible.name: words.word("companyLabel", root.model.locale)
            onTextEdited: root.model.companyInput.text = text
            onAccepted: root.model.submit()
        }
    }

    ConnectorChoices {
        objectName: "connector-choices"
        visible: !root.invited
        width: parent.width
        wording: root.model.locale === "fa" ? "faDigits" : "en"
        showInAssistants: root.model.foodConnectorAllowed
        teamUse: root.model.businessConnectorAllowed
        changeShow: root.idle ? function(allowed) { root.model.foodConnectorAllowed = allowed } : null
        changeTeam: root.idle ? function(allowed) { root.model.businessConnectorAllowed = allowed } : null
    }

    SignInMessages {
        width: parent.width
        model: root.model
    }

    PrimaryButton {
        objectName: "submit"
        width: parent.width
        label: words.word("create", root.model.locale)
        busyLabel: words.word("creating", root.model.locale)
        busy: root.model.busy
        press: root.idle ? function() { root.model.submit() } : null
    }
    Btn {
        objectName: "toggle"
        kind: "ghost"
        small: true
        label: words.word("haveAccount", root.model.locale)
        press: root.idle ? function() { root.model.leaveSignUp() } : null
    }

    component FieldError: Text {
        visible: text !== ""
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
    }
}
