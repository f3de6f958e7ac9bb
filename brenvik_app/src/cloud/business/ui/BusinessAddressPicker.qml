import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.AddressPicker
import Brenvik.BusinessPages

// The address input of the set-up steps: "Use my location" above the cloud client's address picker.
ColumnLayout {
    id: root
    property AddressSpot spot: null
    property string hint: ""
    property string wording: "en"
    property QtObject timers: null
    readonly property BusinessAddressPickerState state: vm
    readonly property var addressPicker: picker.item
    spacing: 8

    function word(en) { return words.word(root.wording, en) }

    BusinessAddressPickerState {
        id: vm
        spot: root.spot
        wording: root.wording
    }
    MapPickerState { id: words }

    RowLayout {
        spacing: 8
        Btn {
            objectName: "biz-use-location"
            iconName: vm.locating ? "" : "my_location"
            kind: "ghost"
            label: root.word(vm.locating ? "Finding your location…" : "Use my location")
            press: vm.locating ? null : () => vm.useMyLocation()
        }
        Spinner {
            objectName: "biz-locating"
            visible: vm.locating
            size: 14
        }
    }
    Muted {
        Layout.fillWidth: true
        text: root.word("Use your device’s location to put the business pin on the map. Check it is on your "
                        + "business, then correct the address if needed.")
    }
    Text {
        objectName: "biz-location-problem"
        visible: vm.problem !== ""
        Layout.fillWidth: true
        text: vm.problem
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
    // Made afresh for every press of the button: an empty search and no suggestions.
    Loader {
        id: picker
        Layout.fillWidth: true
        property int key: vm.pickerKey
        onKeyChanged: { active = false; active = true }
        sourceComponent: CloudAddressPicker {
            spot: root.spot
            hint: root.hint
            wording: root.wording
            timers: root.timers
        }
    }
}
