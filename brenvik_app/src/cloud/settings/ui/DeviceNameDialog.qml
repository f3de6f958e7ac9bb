import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// "Rename device": one line preset to the name; "Save" answers the text as typed, any other close nothing.
DialogFrame {
    id: root
    property string text: ""
    property int maxLength: 80
    property string cancelLabel: ""
    property string saveLabel: ""
    objectName: "device-rename-dialog"
    refuseLabel: root.cancelLabel
    refuseKey: "device-rename-cancel"
    confirmLabel: root.saveLabel
    confirmKey: "device-rename-save"
    confirm: () => {
        root.answer = field.text
        root.close()
    }
    onOpened: field.forceActiveFocus()

    contentItem: TextInputField {
        id: field
        objectName: "device-rename-field"
        LayoutMirroring.enabled: root.rtl
        text: root.text
        maximumLength: root.maxLength
        horizontalAlignment: Text.AlignLeft
        Accessible.name: root.title
    }
}
