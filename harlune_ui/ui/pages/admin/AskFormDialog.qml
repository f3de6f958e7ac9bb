import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A record form: a control for each FormSpec, the refusal in red, "Cancel" and the save button. The form
// model keeps the texts, the choices and the refusal; an accepted save closes the dialog.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property var form: null
    objectName: "ask-form"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(520, (parent ? parent.width : 568) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 688) - 48)
    padding: 24
    onClosed: if (root.reply) root.reply.give(null)

    Connections {
        target: root.form
        function onAccepted() { root.close() }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "form-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: root.form ? root.form.title : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(22)
        wrapMode: Text.Wrap
    }
    contentItem: Flickable {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: fields
            width: parent.width
            spacing: 14
            Repeater {
                model: root.form ? root.form.fields : []
                delegate: Field {
                    id: field
                    required property var modelData
                    Layout.fillWidth: true
                    label: modelData.label
                    hint: modelData.help
                    Loader {
                        sourceComponent: field.modelData.choice ? choiceInput
                                         : field.modelData.maxLines > 1 ? linesInput : lineInput
                        property var spec: field.modelData
                    }
                }
            }
            Text {
                objectName: "form-error"
                visible: root.form !== null && root.form.error !== ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.form ? root.form.error : ""
                textFormat: Text.PlainText
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "form-cancel"
                label: "Cancel"
                press: () => root.close()
            }
            Btn {
                objectName: "form-save"
                kind: "primary"
                label: root.form ? root.form.saveLabel : ""
                press: root.form && !root.form.saving ? () => root.form.save() : null
            }
        }
    }

    Component {
        id: choiceInput
        Dropdown {
            objectName: "form-" + spec.key
            Accessible.name: spec.label
            items: spec.items
            value: root.form ? root.form.choices[spec.key] : ""
            change: chosen => root.form.choose(spec.key, chosen)
        }
    }
    Component {
        id: lineInput
        TextInputField {
            objectName: "form-" + spec.key
            Accessible.name: spec.label
            echoMode: spec.obscure ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            inputMethodHints: spec.obscure ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText)
                                           : Qt.ImhNone
            text: spec.text.text
            onTextEdited: spec.text.text = text
            onAccepted: if (root.form && !root.form.saving) root.form.save()
        }
    }
    Component {
        id: linesInput
        ScrollView {
            implicitHeight: Math.min(area.implicitHeight, area.topPadding + area.bottomPadding
                                     + spec.maxLines * metrics.lineSpacing)
            TextArea {
                id: area
                objectName: "form-" + spec.key
                Accessible.name: spec.label
                wrapMode: TextEdit.Wrap
                inputMethodHints: Qt.ImhMultiLine
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                KeyNavigation.priority: KeyNavigation.BeforeItem
                text: spec.text.text
                onTextChanged: if (spec.text.text !== text) spec.text.text = text
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: area.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                    border.color: area.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
            FontMetrics {
                id: metrics
                font: area.font
            }
        }
    }
}
