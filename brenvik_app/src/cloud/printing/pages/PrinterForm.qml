import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The printer form: the dialog of one printer's name, paper, ticket style, automatic printing and copies.
ModalFrame {
    id: root
    required property var form
    shown: root.form.open
    dismiss: () => root.form.cancel()
    LayoutMirroring.enabled: root.form.rtl
    LayoutMirroring.childrenInherit: true

    Text {
        objectName: "printer-form-title"
        width: parent.width
        text: root.form.title
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 17 * Theme.pt
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Muted {
        objectName: "printer-form-note"
        visible: root.form.note !== ""
        width: parent.width
        text: root.form.note
        size: 13
        horizontalAlignment: Text.AlignLeft
    }
    FormLabel { text: root.form.texts.name }
    TextInputField {
        objectName: "printer-name"
        width: parent.width
        text: root.form.name
        placeholderText: root.form.texts.nameHint
        onTextEdited: root.form.setName(text)
    }
    FormLabel { text: root.form.texts.paper }
    Flow {
        width: parent.width
        spacing: 8
        Repeater {
            model: root.form.paperChoices
            ChoiceChip {
                required property var modelData
                objectName: modelData.key
                label: modelData.label
                selected: modelData.value === root.form.paper
                press: () => root.form.choosePaper(modelData.value)
            }
        }
    }
    Row {
        visible: root.form.paper === 0
        spacing: 8
        TextInputField {
            objectName: "paper-custom"
            width: 120
            text: root.form.custom
            inputMethodHints: Qt.ImhDigitsOnly
            onTextEdited: root.form.setCustom(text)
        }
        Muted {
            anchors.verticalCenter: parent.verticalCenter
            text: root.form.texts.mm
            size: 13.5
        }
    }
    Muted {
        width: parent.width
        text: root.form.texts.paperHelp
        size: 12
        horizontalAlignment: Text.AlignLeft
    }
    FormLabel { text: root.form.texts.prints }
    Segmented {
        objectName: "printer-style"
        value: root.form.style
        items: root.form.styleChoices
        change: value => root.form.setStyle(value)
    }
    Muted {
        objectName: "printer-style-help"
        width: parent.width
        text: root.form.styleHelp
        size: 12
        horizontalAlignment: Text.AlignLeft
    }
    SwitchRow {
        objectName: "printer-auto"
        width: parent.width
        label: root.form.texts.auto
        value: root.form.autoPrint
        change: value => root.form.setAutoPrint(value)
    }
    FormLabel { text: root.form.texts.copies }
    Segmented {
        objectName: "printer-copies"
        value: root.form.copies
        items: root.form.copyChoices
        change: value => root.form.setCopies(value)
    }
    Text {
        objectName: "printer-form-error"
        visible: root.form.error !== ""
        width: parent.width
        text: root.form.error
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    RowLayout {
        width: parent.width
        spacing: 8
        Item { Layout.fillWidth: true }
        Btn { objectName: "printer-cancel"; label: root.form.texts.cancel; press: () => root.form.cancel() }
        Btn { objectName: "printer-save"; kind: "primary"; label: root.form.mainLabel; press: () => root.form.done() }
    }
}
