import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SocialFields
import Brenvik.BusinessPages

// The details step: phone, e-mail, the business address, a line about the business and its social media,
// filled from what the business (or its partner record) already holds. Nothing shows until that is read;
// a failed read leaves only its message.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    readonly property var words: body.words
    spacing: 12

    SetupDetailsState {
        id: body
        flow: root.flowState
    }

    BusyIndicator {
        objectName: "setup-details-loading"
        visible: body.state === "loading"
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    Field {
        visible: body.state === "ready"
        Layout.fillWidth: true
        label: root.words.phone || ""
        TextInputField {
            objectName: "details-phone"
            Layout.fillWidth: true
            text: body.phone.text
            placeholderText: root.words.phoneHint || ""
            inputMethodHints: Qt.ImhDialableCharactersOnly
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            onTextEdited: body.phone.text = text
        }
    }
    Field {
        visible: body.state === "ready"
        Layout.fillWidth: true
        label: root.words.email || ""
        TextInputField {
            objectName: "details-email"
            Layout.fillWidth: true
            text: body.email.text
            inputMethodHints: Qt.ImhEmailCharactersOnly
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            onTextEdited: body.email.text = text
        }
    }
    BusinessAddressPicker {
        id: place
        objectName: "setup-details-place"
        visible: body.state === "ready"
        Layout.fillWidth: true
        spot: body.spot
        wording: root.flowState ? root.flowState.wording : "en"
        onAddressPickerChanged: if (addressPicker) body.useFinderIn(addressPicker.state)
    }
    Field {
        visible: body.state === "ready"
        Layout.fillWidth: true
        label: root.words.about || ""
        TextArea {
            objectName: "details-about"
            Layout.fillWidth: true
            Layout.minimumHeight: 64
            Layout.maximumHeight: 112
            text: body.about.text
            placeholderText: root.words.aboutHint || ""
            placeholderTextColor: Theme.theme.inputHint
            wrapMode: TextEdit.Wrap
            inputMethodHints: Qt.ImhNone
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            horizontalAlignment: Text.AlignLeft
            background: Rectangle {
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: 1
                border.color: Theme.theme.inputBorder
            }
            onTextChanged: {
                if (text.length > body.aboutLimit)
                    text = text.slice(0, body.aboutLimit)
                if (body.about.text !== text)
                    body.about.text = text
            }
        }
    }
    Text {
        objectName: "details-about-counter"
        visible: body.state === "ready"
        Layout.alignment: Qt.AlignRight
        Layout.topMargin: -8
        text: body.aboutCounter
        textFormat: Text.PlainText
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 11 * Theme.pt
    }
    SocialFields {
        objectName: "setup-details-socials"
        visible: body.state === "ready"
        Layout.fillWidth: true
        startOpen: true
        controllers: body.socials
    }
    Text {
        objectName: "setup-details-error"
        visible: body.state === "failed"
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
