import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// Why an order or booking is declined: the caller's message and one reason field of one to three lines.
// Decline follows the state's rule as the person types; the dialog closes on the state's answer.
OrderDialogFrame {
    id: root
    property DeclineReasonState state: null
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "decline-cancel"
    confirmLabel: root.state ? root.state.declineLabel : ""
    confirmKey: "decline-confirm"
    confirmKind: "danger"
    confirmEnabled: root.state !== null && root.state.canDecline
    confirm: () => root.state.decline()
    onOpened: field.forceActiveFocus()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    contentItem: ColumnLayout {
        // The dialog's key sits on its content: the popup itself is not an item.
        objectName: "decline-reason-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 0
        Muted {
            objectName: "decline-reason-text"
            Layout.fillWidth: true
            text: root.state ? root.state.text : ""
            size: 14
            lineHeight: 1.4
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "decline-reason-label"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: root.state ? root.state.reasonLabel : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.preferredHeight: Math.max(lines.height, Math.min(field.contentHeight, 3 * lines.height))
                                    + field.topPadding + field.bottomPadding
            FontMetrics {
                id: lines
                font: field.font
            }
            TextArea {
                id: field
                objectName: "decline-reason"
                placeholderText: root.state ? root.state.hint : ""
                placeholderTextColor: Theme.theme.inputHint
                color: Theme.colors.ink
                wrapMode: TextEdit.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                Accessible.name: root.state ? root.state.reasonLabel : ""
                onTextChanged: if (root.state) root.state.reason.text = field.text
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth
                                                    : Theme.theme.inputBorderWidth
                    border.color: field.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
        }
    }
}
