import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Safety

// The report dialog: a reason and an optional detail. "Send report" answers true (the state holds what to
// send); cancelling, Escape and a press outside answer nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property ReportDialogState state: null
    property var answer: undefined
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(420 + 48, (parent ? parent.width : 468) - 24)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 24)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(root.answer)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 22
        Text {
            id: titleText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: SafetyTexts.text("reportTitle", root.wording)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
    }
    contentItem: ScrollView {
        id: scroll
        objectName: "report-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: body.implicitHeight
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: scroll.availableWidth
            spacing: 12
            Dropdown {
                objectName: "report-reason"
                Layout.fillWidth: true
                items: root.state ? root.state.reasons : []
                value: root.state ? root.state.reason : ""
                change: chosen => root.state.setReason(chosen)
            }
            Text {
                Layout.fillWidth: true
                text: SafetyTexts.text("reportDetail", root.wording)
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                horizontalAlignment: Text.AlignLeft
            }
            TextArea {
                id: field
                // What the limit last let through: an edit past it falls back to this.
                property string admitted: ""
                objectName: "report-detail"
                Layout.fillWidth: true
                Layout.preferredHeight: 3 * lines.height + topPadding + bottomPadding
                FontMetrics {
                    id: lines
                    font: field.font
                }
                wrapMode: TextEdit.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                horizontalAlignment: Text.AlignLeft
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                Accessible.name: SafetyTexts.text("reportDetail", root.wording)
                onTextChanged: {
                    if (field.text === field.admitted)
                        return
                    const kept = DialogRules.admit(field.admitted, field.text, 1000)
                    field.admitted = kept
                    if (kept !== field.text)
                        field.text = kept
                    root.state.detail.text = kept
                }
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: field.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                    border.color: field.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
            Text {
                objectName: "report-counter"
                Layout.fillWidth: true
                text: DialogRules.counter(root.wording, field.length, 1000)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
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
                objectName: "report-cancel"
                label: SafetyTexts.text("cancel", root.wording)
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: "report-send"
                label: SafetyTexts.text("sendReport", root.wording)
                kind: "primary"
                press: () => {
                    root.answer = true
                    root.close()
                }
            }
        }
    }
}
