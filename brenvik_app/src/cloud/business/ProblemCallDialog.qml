import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// What the problem with an order is, before the assistant calls the customer: the order's line, the
// suggestions that fill the field, and the field itself. Call them now follows the state's rule as the
// person types; the dialog closes on the state's answer.
OrderDialogFrame {
    id: root
    property ProblemSheetState state: null
    title: root.state ? root.state.heading : ""
    preferredWidth: 520
    refuseLabel: root.state ? root.state.cancelLabel : ""
    refuseKey: "problem-cancel"
    confirmLabel: root.state ? root.state.callLabel : ""
    confirmKey: "problem-call"
    confirmEnabled: root.state !== null && root.state.canCall
    confirm: () => root.state.call()
    onOpened: field.forceActiveFocus()

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }
    Connections {
        target: root.state ? root.state.problem : null
        function onTextChanged() {
            if (field.text !== root.state.problem.text)
                field.text = root.state.problem.text
        }
    }

    contentItem: ColumnLayout {
        objectName: "problem-sheet"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 0
        Text {
            objectName: "problem-title"
            Layout.fillWidth: true
            text: root.state ? root.state.titleLine : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Muted {
            objectName: "problem-explanation"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: root.state ? root.state.explanation : ""
            size: 13
            lineHeight: 1.4
            horizontalAlignment: Text.AlignLeft
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 6
            Repeater {
                model: root.state ? root.state.chips : []
                delegate: Rectangle {
                    id: chip
                    required property int index
                    required property string modelData
                    readonly property bool selected: root.state !== null && root.state.chosenChip === chip.index
                    objectName: "problem-chip-" + chip.index
                    width: Math.min(chipText.implicitWidth + 24, root.availableWidth)
                    height: chipText.implicitHeight + 12
                    radius: height / 2
                    color: chip.selected ? Theme.accent.accentPrimary : Theme.colors.surface
                    border.width: 1
                    border.color: chip.selected ? Theme.accent.accentPrimary : Theme.colors.lineColor
                    Accessible.role: Accessible.Button
                    Accessible.name: chip.modelData
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 24)
                        text: chip.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: chip.selected ? Theme.accent.accentOnPrimary : Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.state.choose(chip.index)
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 14
            text: root.state ? root.state.fieldLabel : ""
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
            // Two to four lines tall, then it scrolls.
            Layout.preferredHeight: Math.max(2 * lines.height, Math.min(field.contentHeight, 4 * lines.height))
                                    + field.topPadding + field.bottomPadding
            FontMetrics {
                id: lines
                font: field.font
            }
            TextArea {
                id: field
                objectName: "problem-text"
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
                Accessible.name: root.state ? root.state.fieldLabel : ""
                onTextChanged: {
                    if (!root.state)
                        return
                    // At most the state's length; no counter is shown.
                    if (field.text.length > root.state.maxLength) {
                        field.remove(root.state.maxLength, field.text.length)
                        return
                    }
                    root.state.problem.text = field.text
                }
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
