import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Harlune.Ui.AddressPicker
import Harlune.Ui.Setup

// The business's address and its pin.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    property QtObject appModel: null
    spacing: 0
    AddressPicker {
        Layout.fillWidth: true
        spot: root.steps.spot
        label: "Address (optional)"
        helpText: "Pick your address from the list, type it yourself, or put the pin on your door: your website then shows exactly where you are."
        appModel: root.appModel
    }
}
