import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Lines

// Adds a phone line or changes one. Secret inputs are handed to the state and cleared before each action.
// Texts align left explicitly, so that right-to-left layouts mirror them.
Dialog {
    id: root
    property LineDialogModel state: null
    property bool rtl: false
    property var reply: null
    objectName: "line-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0

    function handOver() {
        if (sipForm.item)
            sipForm.item.handOver()
        for (let i = 0; i < providerFields.count; ++i) {
            const field = providerFields.itemAt(i)
            if (field)
                field.handOver()
        }
    }
    onClosed: {
        if (root.state)
            root.state.cancel()
        if (root.reply)
            root.reply.give(true)
    }
    Connections {
        target: root.state
        function onFinished() { root.close() }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    // The form scrolls; the problem and the buttons below it stay in sight whatever the window's height.
    width: Math.min(600, (root.parent ? root.parent.width : 648) - 48)
    height: Math.min(frame.implicitHeight, (root.parent ? root.parent.height : 700) - 48)
    contentItem: ColumnLayout {
        id: frame
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 0
        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: scroller.contentHeight
            contentWidth: availableWidth
            contentHeight: body.implicitHeight + 24
            clip: true
            ColumnLayout {
                id: body
                x: 24
                y: 24
                width: scroller.availableWidth - 48
                spacing: 0
                Text {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "line-title"
                    Layout.fillWidth: true
                    text: root.state ? root.state.title : ""
                    color: Theme.colors.ink
                    font: Theme.titleFont(22)
                    wrapMode: Text.Wrap
                }
                Flow {
                    visible: root.state !== null && root.state.adding
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 8
                    Repeater {
                        model: root.state ? root.state.providers : []
                        Btn {
                            required property var modelData
                            objectName: "line-provider-" + modelData.value
                            small: true
                            kind: root.state.provider === modelData.value ? "primary" : "normal"
                            label: modelData.label
                            Accessible.checked: root.state.provider === modelData.value
                            press: () => root.state.chooseProvider(modelData.value)
                        }
                    }
                }
                Item { implicitHeight: 16 }
                Loader {
                    id: sipForm
                    Layout.fillWidth: true
                    active: root.state !== null && root.state.sip
                    visible: active
                    sourceComponent: SipForm { state: root.state }
                }
                Repeater {
                    id: providerFields
                    model: root.state ? root.state.fields : []
                    Field {
                        id: field
                        required property var modelData
                        function handOver() {
                            if (field.modelData.secret) {
                                root.state.takeSecret(field.modelData.key, secretInput.text)
                                secretInput.clear()
                            }
                        }
                        Layout.fillWidth: true
                        Layout.bottomMargin: 12
                        label: modelData.label
                        hint: modelData.hint
                        TextInputField {
                            visible: !field.modelData.secret
                            objectName: field.modelData.secret ? "" : "line-field-" + field.modelData.key
                            text: root.state.texts[field.modelData.key] ?? ""
                            Accessible.name: field.modelData.label
                            onTextEdited: root.state.setText(field.modelData.key, text)
                        }
                        PasswordField {
                            id: secretInput
                            visible: field.modelData.secret
                            objectName: field.modelData.secret ? "line-field-" + field.modelData.key : ""
                            Accessible.name: field.modelData.label
                        }
                    }
                }
                Muted {
                    horizontalAlignment: Text.AlignLeft
                    visible: root.state !== null && root.state.showFxoNote
                    Layout.fillWidth: true
                    text: root.state ? root.state.words.fxoNote : ""
                }
                AnswerModePicker {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 10
                    picker: root.state ? root.state.answer : null
                }
                Muted {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "line-foot"
                    Layout.fillWidth: true
                    text: root.state ? root.state.footNote : ""
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            spacing: 0
            Text {
                horizontalAlignment: Text.AlignLeft
                objectName: "line-check"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.topMargin: 10
                text: root.state ? root.state.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                color: !root.state || root.state.messageTone === "muted" ? Theme.colors.inkMuted
                     : root.state.messageTone === "good" ? "#2BB673" : "#E5484D"
            }
            Flow {
                visible: root.state !== null && root.state.numberChips.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 6
                Repeater {
                    model: root.state ? root.state.numberChips : []
                    Btn {
                        required property var modelData
                        required property int index
                        objectName: "line-number-" + index
                        small: true
                        kind: modelData.selected ? "primary" : "normal"
                        label: modelData.label
                        press: () => root.state.pickNumber(modelData.number)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 18
                spacing: 0
                Btn {
                    objectName: "line-check-account"
                    visible: root.state !== null && root.state.showCheck
                    enabled: root.state !== null && !root.state.checking
                    label: root.state ? root.state.checkLabel : ""
                    press: () => { root.handOver(); root.state.check() }
                }
                Btn {
                    objectName: "line-test"
                    visible: root.state !== null && root.state.showTest
                    enabled: root.state !== null && !root.state.testing
                    iconName: "network_check"
                    label: root.state ? root.state.testLabel : ""
                    press: () => { root.handOver(); root.state.test() }
                }
                Item { Layout.fillWidth: true }
                Btn {
                    objectName: "line-cancel"
                    label: root.state ? root.state.words.cancel : ""
                    press: () => root.state.cancel()
                }
                Item { implicitWidth: 8 }
                Btn {
                    objectName: "line-save"
                    kind: "primary"
                    label: root.state ? root.state.saveLabel : ""
                    press: () => { root.handOver(); root.state.save() }
                }
            }
        }
    }
}
