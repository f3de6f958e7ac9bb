import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SocialFields
import Harlune.Ui.Setup

// The business's name, phone, e-mail and social links.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    spacing: 14

    Field {
        Layout.fillWidth: true
        label: "Name of your business"
        TextInputField {
            id: nameInput
            objectName: "biz-name"
            Layout.fillWidth: true
            text: root.steps.nameText.text
            placeholderText: root.steps.namePlaceholder
            inputMethodHints: Qt.ImhNoPredictiveText
            Accessible.name: "Name of your business"
            focus: true
            onTextEdited: {
                root.steps.nameText.text = text
                root.steps.nameEdited()
            }
            onAccepted: phoneInput.forceActiveFocus()
        }
    }
    Field {
        Layout.fillWidth: true
        label: "Phone (optional)"
        TextInputField {
            id: phoneInput
            objectName: "biz-phone"
            Layout.fillWidth: true
            text: root.steps.phoneText.text
            inputMethodHints: Qt.ImhDialableCharactersOnly
            Accessible.name: "Phone (optional)"
            onTextEdited: root.steps.phoneText.text = text
            onAccepted: emailInput.forceActiveFocus()
        }
    }
    Field {
        Layout.fillWidth: true
        label: "Email (optional)"
        TextInputField {
            id: emailInput
            objectName: "biz-email"
            Layout.fillWidth: true
            text: root.steps.emailText.text
            inputMethodHints: Qt.ImhEmailCharactersOnly
            Accessible.name: "Email (optional)"
            onTextEdited: root.steps.emailText.text = text
            onAccepted: root.steps.next()
        }
    }
    SocialFields {
        Layout.fillWidth: true
        startOpen: false
        controllers: root.steps.socialTexts
    }
}
