import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Tools

// Asks for the few values a connector needs. Texts align left explicitly, so that right-to-left layouts
// mirror them.
Dialog {
    id: root
    property AskFieldsModel state: null
    property bool rtl: false
    property var reply: null
    // What the dialog closes with: the values after a successful "Connect", else nothing.
    property var answer: null
    objectName: "ask-fields-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0

    onClosed: {
        if (root.reply)
            root.reply.give(root.answer)
    }
    function connectNow() {
        if (root.state && root.state.submit()) {
            root.answer = root.state.values
            root.close()
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: ScrollView {
        id: scroller
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitWidth: Math.min(480, (root.parent ? root.parent.width : 528) - 48)
        implicitHeight: Math.min(body.implicitHeight + 48, (root.parent ? root.parent.height : 640) - 48)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            x: 24
            y: 24
            width: scroller.availableWidth - 48
            spacing: 0
            Text {
                objectName: "ask-fields-title"
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.state ? root.state.title : ""
                color: Theme.colors.ink
                font: Theme.titleFont(20)
                wrapMode: Text.Wrap
            }
            Muted {
                objectName: "ask-fields-text"
                visible: text !== ""
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                Layout.topMargin: 8
                size: 13
                text: root.state ? root.state.text : ""
            }
            Btn {
                objectName: "ask-fields-link"
                visible: root.state !== null && root.state.hasLink
                Layout.topMargin: 10
                small: true
                iconName: "open_in_new"
                label: root.state ? root.state.linkLabel : ""
                press: () => root.state.openLink()
            }
            Repeater {
                model: root.state ? root.state.fields : []
                delegate: Field {
                    id: field
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    label: modelData.label
                    Loader {
                        sourceComponent: field.modelData.secret ? hiddenBox : plainBox
                        Component {
                            id: plainBox
                            TextInputField {
                                objectName: "ask-field-" + field.index
                                text: field.modelData.controller.text
                                Accessible.name: field.modelData.label
                                onTextEdited: field.modelData.controller.text = text
                                onAccepted: root.connectNow()
                            }
                        }
                        Component {
                            id: hiddenBox
                            PasswordField {
                                objectName: "ask-field-" + field.index
                                controller: field.modelData.controller
                                Accessible.name: field.modelData.label
                                submit: () => root.connectNow()
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "ask-fields-error"
                visible: text !== ""
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                Layout.topMargin: 10
                textFormat: Text.PlainText
                text: root.state ? root.state.error : ""
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                wrapMode: Text.Wrap
            }
            Muted {
                objectName: "ask-fields-note"
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                Layout.topMargin: 12
                size: 12
                text: root.state ? root.state.note : ""
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 18
                spacing: 8
                Item { Layout.fillWidth: true }
                Btn {
                    objectName: "ask-fields-cancel"
                    label: root.state ? root.state.cancelLabel : ""
                    press: () => root.close()
                }
                Btn {
                    objectName: "ask-fields-connect"
                    kind: "primary"
                    label: root.state ? root.state.connectLabel : ""
                    press: () => root.connectNow()
                }
            }
        }
    }
}
