import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// The assistant's name on calls, kept in the engine's incoming agent: a field with "Save name", the offer of
// the chosen voice's name, and the note of the last save. Nothing shows until the agent has been read.
ColumnLayout {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The chosen voice's name (empty: none).
    property string voiceName: ""
    readonly property AssistantNameFieldState model: AssistantNameFieldState {
        id: field
        session: root.session
        wording: root.wording
        voiceName: root.voiceName
    }
    objectName: "assistant-name-field"
    visible: field.shown
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Field {
            Layout.fillWidth: true
            label: field.words.nameLabel
            TextInputField {
                id: input
                objectName: "assistant-name"
                Layout.fillWidth: true
                maximumLength: field.maxLength
                text: field.text
                horizontalAlignment: TextInput.AlignLeft
                onTextEdited: field.text = input.text
            }
        }
        Btn {
            objectName: "assistant-name-save"
            Layout.alignment: Qt.AlignBottom
            Layout.preferredHeight: 48
            kind: "primary"
            label: field.words.saveName
            enabled: field.saveEnabled
            press: () => field.save()
        }
    }
    Muted {
        Layout.fillWidth: true
        Layout.topMargin: 4
        size: 12
        text: field.words.nameHelp
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Btn {
        objectName: "assistant-name-voice"
        Layout.topMargin: 6
        visible: field.voiceButtonShown
        iconName: "person"
        label: field.voiceButtonLabel
        enabled: !field.saving
        press: () => field.useVoiceName()
    }
    Text {
        objectName: "assistant-name-note"
        Layout.fillWidth: true
        Layout.topMargin: 4
        visible: field.note !== ""
        text: field.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
}
