import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SiteAddressPicker

// The form block for an app's website name: the field, a spinner while it is checked, then the sentence
// about it, the address it gives, or other names to try.
ColumnLayout {
    id: root
    property QtObject model: null
    property double appId: 0
    property string label: "Website address"
    // The page keeps this to save the name before it moves on.
    readonly property SiteAddressPickerState picker: vm
    spacing: 0

    SiteAddressPickerState {
        id: vm
        objectName: "site-address-state"
        model: root.model
        appId: root.appId
    }

    Field {
        Layout.fillWidth: true
        label: root.label
        RowLayout {
            spacing: 8
            TextInputField {
                objectName: "site-address"
                Layout.fillWidth: true
                enabled: !vm.saving
                placeholderText: "your-business"
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhPreferLowercase
                readonly property TextController controller: vm.name
                text: controller.text
                onTextEdited: controller.text = text
            }
            Spinner {
                objectName: "site-address-busy"
                visible: vm.busy
                size: 16
                color: Theme.colors.inkMuted
            }
        }
    }

    Text {
        objectName: "site-address-message"
        visible: vm.hasMessage && !vm.busy
        Layout.fillWidth: true
        Layout.topMargin: 6
        text: vm.message
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.red
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        wrapMode: Text.Wrap
    }

    RowLayout {
        objectName: "site-address-url"
        visible: vm.available && !vm.busy && !vm.hasMessage
        Layout.fillWidth: true
        Layout.topMargin: 6
        spacing: 6
        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: "check_circle"
            size: 15
            color: Theme.green
        }
        Text {
            objectName: "site-address-url-text"
            Layout.fillWidth: true
            text: vm.url
            textFormat: Text.PlainText
            // An address reads left to right; mirrored layouts still put it at their start.
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plexMono
            font.pointSize: 12.5 * Theme.pt
            elide: Text.ElideMiddle
        }
    }

    Flow {
        objectName: "site-address-suggestions"
        visible: vm.suggestions.length > 0 && !vm.busy
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 6
        Muted {
            height: 28
            verticalAlignment: Text.AlignVCenter
            size: 12.5
            text: "Try:"
        }
        Repeater {
            model: vm.suggestions
            Btn {
                required property string modelData
                objectName: "site-address-suggestion-" + modelData
                kind: "ghost"
                small: true
                label: modelData
                press: () => vm.useSuggestion(modelData)
            }
        }
    }
}
