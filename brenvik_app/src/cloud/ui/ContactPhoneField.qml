import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud

// A country choice above a phone-number field; the form reads the full number through the reader it is
// handed at start (or `number`). Everything it decides is in ContactPhoneFieldModel.
ColumnLayout {
    id: root
    // The form's text; without one the field keeps its own.
    property TextController controller: ownText
    property bool required: false
    property string errorText: ""
    property string initialCountry: ""
    property string locale: "en"
    readonly property string number: field.number
    // Every edit of the number, with the typed text.
    signal changed(string text)
    // At start and after each choice: the country code, or null for "Other".
    signal country(var code)
    // Once at start: a function that returns the full number.
    signal ready(var reader)

    function fullNumber() { return field.number }

    spacing: 12
    Component.onCompleted: field.start()

    TextController { id: ownText }

    ContactPhoneFieldModel {
        id: field
        locale: root.locale
        enabled: root.enabled
        required: root.required
        initialCountry: root.initialCountry
        controller: root.controller
        onReaderReady: root.ready(root.fullNumber)
        onCountryChosen: code => root.country(code)
    }

    Field {
        Layout.fillWidth: true
        label: field.countryLabel
        Dropdown {
            objectName: "phone-country"
            items: field.countries
            value: field.country
            change: code => field.choose(code)
            Accessible.name: field.countryLabel
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 5
        Field {
            Layout.fillWidth: true
            label: field.numberLabel
            TextInputField {
                id: input
                objectName: "contact-phone"
                // Numbers read left to right in every wording.
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignLeft
                inputMethodHints: Qt.ImhDialableCharacters | Qt.ImhNoPredictiveText
                // The platform's name for a phone-number input, for hosts that fill forms in.
                property string autofillHint: "telephoneNumber"
                text: root.controller ? root.controller.text : ""
                Accessible.name: field.numberLabel
                onTextEdited: {
                    if (root.controller)
                        root.controller.text = input.text
                    root.changed(input.text)
                }
                onAccepted: {
                    field.complete()
                    input.focus = false
                }
            }
        }
        Text {
            objectName: "contact-phone-error"
            visible: root.errorText !== ""
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            text: root.errorText
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
        }
    }
}
