import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Account

// A small form of labelled text fields; the going button checks them with the caller's rule. Fields for an
// e-mail address read left to right and show the address error while the values are refused.
AccountDialogFrame {
    id: root
    property AccountTextDialogState state: null
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "text-dialog-cancel"
    confirmLabel: root.state ? root.state.goLabel : ""
    confirmKey: root.state ? root.state.goKey : ""
    confirm: () => root.state.submit()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    contentItem: ScrollView {
        id: scroll
        objectName: "account-text-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: body.implicitHeight
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: scroll.availableWidth
            spacing: 12
            Muted {
                Layout.fillWidth: true
                text: root.state ? root.state.text : ""
                size: 13.5
                lineHeight: 1.4
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: root.state ? root.state.fields : []
                delegate: Field {
                    required property var modelData
                    Layout.fillWidth: true
                    label: modelData.label
                    TextInputField {
                        objectName: modelData.key
                        Layout.fillWidth: true
                        text: modelData.field.text
                        onTextEdited: modelData.field.text = text
                        onAccepted: root.state.submit()
                        LayoutMirroring.enabled: modelData.email ? false : root.rtl
                        horizontalAlignment: Text.AlignLeft
                        inputMethodHints: modelData.email ? (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                                             | Qt.ImhNoPredictiveText)
                                                          : Qt.ImhNoPredictiveText
                        Accessible.name: modelData.label
                    }
                    Text {
                        objectName: modelData.key + "-error"
                        Layout.fillWidth: true
                        Layout.topMargin: 5
                        visible: modelData.email && root.state.invalid
                        text: root.state ? root.state.invalidText : ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.colors.redInk
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                }
            }
        }
    }
}
