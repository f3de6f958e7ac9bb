import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Safety

// The deletion dialog over its state: it closes itself with the state's answer, and neither a press outside
// nor, while the request runs, Escape closes it.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property DeleteAccountDialogState state: null
    property var answer: false
    modal: true
    focus: true
    closePolicy: root.state && root.state.deleting ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 48)
    padding: 24
    topPadding: 12
    onOpened: if (root.state) root.state.open()
    onClosed: {
        if (root.state)
            root.state.markClosed()
        if (root.reply)
            root.reply.give(root.answer)
    }

    Connections {
        target: root.state
        function onAnswered(deleted) {
            root.answer = deleted
            root.close()
        }
    }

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
            text: SafetyTexts.text("dialogTitle", root.wording)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }
    contentItem: ScrollView {
        id: scroll
        // The dialog's key sits on its content: the popup itself is not an item.
        objectName: "delete-account-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: body.implicitHeight
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: scroll.availableWidth
            spacing: 0
            Muted {
                Layout.fillWidth: true
                text: root.state ? root.state.paragraph : ""
                size: 14
                lineHeight: 1.4
                color: Theme.colors.ink
                horizontalAlignment: Text.AlignLeft
            }
            Muted {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: SafetyTexts.text("recordsKept", root.wording)
                size: 14
                lineHeight: 1.4
                horizontalAlignment: Text.AlignLeft
            }
            ProgressBar {
                objectName: "delete-account-numbers-loading"
                Layout.fillWidth: true
                Layout.topMargin: 14
                visible: root.state !== null && root.state.loadingNumbers
                indeterminate: true
                implicitHeight: 3
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 14
                visible: root.state !== null && root.state.numbersProblem !== ""
                spacing: 4
                Muted {
                    Layout.fillWidth: true
                    text: SafetyTexts.text("numbersFailed", root.wording)
                    size: 14
                    color: Theme.colors.ink
                    horizontalAlignment: Text.AlignLeft
                }
                Muted {
                    Layout.fillWidth: true
                    text: root.state ? root.state.numbersProblem : ""
                    horizontalAlignment: Text.AlignLeft
                }
                Btn {
                    objectName: "delete-account-numbers-retry"
                    label: SafetyTexts.text("tryAgain", root.wording)
                    kind: "ghost"
                    press: root.state && !root.state.loadingNumbers ? () => root.state.loadNumbers() : null
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 14
                visible: root.state !== null && root.state.numberLines.length > 0
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    text: root.state ? root.state.numbersHeading : ""
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                }
                Repeater {
                    model: root.state ? root.state.numberLines : []
                    Muted {
                        required property var modelData
                        objectName: modelData.key
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        text: modelData.text
                        size: 13.5
                        lineHeight: 1.4
                        color: Theme.colors.ink
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                ButtonGroup { id: choiceGroup }
                Repeater {
                    model: root.state ? root.state.choices : []
                    RadioButton {
                        id: choice
                        required property var modelData
                        objectName: modelData.key
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        // Read out by assistive technology and keeps the indicator at the start.
                        text: modelData.title
                        ButtonGroup.group: choiceGroup
                        enabled: root.state !== null && !root.state.deleting
                        checked: root.state !== null && root.state.numbersChoice === modelData.value
                        onClicked: root.state.choose(modelData.value)
                        contentItem: Column {
                            readonly property real gap: choice.indicator ? choice.indicator.width + choice.spacing : 0
                            leftPadding: choice.mirrored ? 0 : gap
                            rightPadding: choice.mirrored ? gap : 0
                            spacing: 2
                            Text {
                                width: parent.width - parent.gap
                                text: choice.modelData.title
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                            Muted {
                                width: parent.width - parent.gap
                                text: choice.modelData.subtitle
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 14
                Layout.bottomMargin: 6
                text: root.state ? root.state.typeToConfirm : ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TextInputField {
                objectName: "delete-account-email"
                Layout.fillWidth: true
                // An address reads left to right in either direction.
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignLeft
                placeholderText: root.state ? root.state.email : ""
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                enabled: root.state !== null && !root.state.deleting
                text: root.state ? root.state.confirmField.text : ""
                onTextEdited: root.state.confirmField.text = text
            }
            Muted {
                objectName: "delete-account-problem"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: root.state !== null && root.state.problem !== ""
                text: root.state ? root.state.problem : ""
                color: Theme.red
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "delete-account-how"
                Layout.topMargin: 10
                text: SafetyTexts.text("howDeletionWorks", root.wording)
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                font.weight: Font.DemiBold
                font.underline: true
                Accessible.role: Accessible.Link
                Accessible.name: text
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.state.openHow()
                }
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
                objectName: "delete-account-keep"
                label: SafetyTexts.text("keepAccount", root.wording)
                kind: "ghost"
                press: root.state && !root.state.deleting ? () => root.state.keep() : null
            }
            Btn {
                objectName: "delete-account-confirm"
                label: root.state ? root.state.confirmLabel : ""
                kind: "danger"
                press: root.state && root.state.canDelete ? () => root.state.confirm() : null
            }
        }
    }
}
