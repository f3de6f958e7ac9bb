import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Business

// The refund dialog of a cancellation answer: the refund amount when approving, the reason in both cases.
// "Review exact refund" asks the state to check the fields; the dialog closes on the state's answer and
// stays open with the state's errors otherwise.
OrderDialogFrame {
    id: root
    property CancellationDecisionState state: null
    preferredWidth: 420
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.backLabel : ""
    refuseKey: "cancellation-back"
    confirmLabel: root.state ? root.state.reviewLabel : ""
    confirmKey: "cancellation-review"
    confirm: () => root.state.review()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    component HelpLine: Muted {
        Layout.fillWidth: true
        Layout.topMargin: 5
        size: 12
        horizontalAlignment: Text.AlignLeft
    }
    component ErrorLine: Text {
        Layout.fillWidth: true
        Layout.topMargin: 5
        visible: text !== ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }
    component FieldLabel: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }

    contentItem: ScrollView {
        id: scroll
        // The dialog's key sits on its content: the popup itself is not an item.
        objectName: "cancellation-decision-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: form.implicitHeight
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: form
            width: scroll.availableWidth
            spacing: 0

            FieldLabel {
                visible: root.state !== null && root.state.accepted
                text: root.state ? root.state.refundLabel : ""
            }
            TextInputField {
                id: refundField
                objectName: "cancellation-refund"
                visible: root.state !== null && root.state.accepted
                Layout.fillWidth: true
                Layout.topMargin: 6
                // An amount reads left to right in either language.
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.state ? root.state.refund.text : ""
                onTextChanged: if (root.state) root.state.refund.text = refundField.text
            }
            ErrorLine {
                objectName: "cancellation-refund-error"
                text: root.state ? root.state.refundError : ""
            }
            HelpLine {
                visible: root.state !== null && root.state.accepted
                maximumLineCount: 6
                text: root.state ? root.state.refundHelp : ""
            }
            Muted {
                objectName: "cancellation-decline-note"
                visible: root.state !== null && !root.state.accepted
                Layout.fillWidth: true
                text: root.state ? root.state.declineNote : ""
                size: 14
                lineHeight: 1.4
                color: Theme.colors.ink
                horizontalAlignment: Text.AlignLeft
            }
            FieldLabel {
                Layout.topMargin: 16
                text: root.state ? root.state.reasonLabel : ""
            }
            TextArea {
                id: reasonField
                // What the limit last let through: an edit past it falls back to this.
                property string admitted: ""
                objectName: "cancellation-reason"
                Layout.fillWidth: true
                Layout.topMargin: 6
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
                onTextChanged: {
                    if (reasonField.text !== reasonField.admitted) {
                        const limit = root.state ? root.state.reasonLimit : 0
                        const kept = DialogRules.admit(reasonField.admitted, reasonField.text, limit)
                        reasonField.admitted = kept
                        if (kept !== reasonField.text) {
                            reasonField.text = kept
                            reasonField.cursorPosition = kept.length
                        }
                    }
                    if (root.state)
                        root.state.reason.text = reasonField.text
                }
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: reasonField.activeFocus ? Theme.theme.inputFocusBorderWidth
                                                          : Theme.theme.inputBorderWidth
                    border.color: reasonField.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
            ErrorLine {
                objectName: "cancellation-reason-error"
                text: root.state ? root.state.reasonError : ""
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 5
                spacing: 8
                HelpLine {
                    Layout.topMargin: 0
                    maximumLineCount: 4
                    text: root.state ? root.state.reasonHelp : ""
                }
                Muted {
                    objectName: "cancellation-reason-counter"
                    size: 12
                    text: root.state ? root.state.reasonCounter : ""
                }
            }
        }
    }
}
