import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The place step: the business address and its pin on the map, which Next needs, with what the pin is for;
// then the message line.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    spacing: 10

    SetupPlaceState {
        id: body
        flow: root.flowState
    }

    BusyIndicator {
        objectName: "setup-place-loading"
        visible: body.state === "loading"
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    BusinessAddressPicker {
        objectName: "setup-place-picker"
        visible: body.state === "ready"
        Layout.fillWidth: true
        spot: body.spot
        // Shown under the map while there is no pin.
        hint: body.note
        wording: root.flowState ? root.flowState.wording : "en"
        onAddressPickerChanged: if (addressPicker) body.useFinderIn(addressPicker.state)
    }
    Text {
        objectName: "setup-place-error"
        visible: body.hasError
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
