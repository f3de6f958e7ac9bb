import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The door problem sheet over the hand-over screen: the note, the contact attempts and photos of a code
// hand-over, its contactless finish, and the card for a hand-over without the code. It closes with what its
// model asks (true when the hand-over finished); a dismissal closes it with false.
BottomSheet {
    id: sheet
    // The DoorProblemSheet model.
    required property QtObject model
    property var reply: null
    property bool rtl: false
    readonly property string family: sheet.model.persian ? "Noto Sans Arabic" : Theme.plex
    readonly property real keyboard: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    function t(english) { return sheet.model.text(english) }

    objectName: "door-problem-sheet"
    topGap: 0
    onDone: value => {
        sheet.model.sheetClosed()
        if (sheet.reply)
            sheet.reply.give(value === true)
    }

    Connections {
        target: sheet.model
        function onFinishRequested(value) {
            sheet.finish(value)
        }
    }

    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: sheet.family
        font.pointSize: 16 * Theme.pt
        font.weight: Font.Bold
    }
    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.inkMuted
        font.family: sheet.family
        font.pointSize: 13.5 * Theme.pt
    }

    Item {
        width: parent ? parent.width : 0
        implicitHeight: body.implicitHeight + 24 + sheet.keyboard
        LayoutMirroring.enabled: sheet.rtl || sheet.model.persian
        LayoutMirroring.childrenInherit: true

        ColumnLayout {
            id: body
            objectName: "door-problems"
            x: 16
            width: parent.width - 32
            spacing: 0

            Heading {
                text: sheet.t("Problem at the door?")
                font.pointSize: 20 * Theme.pt
            }
            ProgressBar {
                objectName: "door-problem-saving"
                visible: sheet.model.busy
                indeterminate: true
                Layout.fillWidth: true
                Layout.topMargin: 8
                Accessible.name: sheet.t("Saving…")
            }
            Text {
                objectName: "door-problem-error"
                visible: sheet.model.error !== ""
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: sheet.model.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: sheet.family
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "door-problem-said"
                visible: sheet.model.said !== ""
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: sheet.model.said
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: "#2BB673"
                font.family: sheet.family
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
            }

            Field {
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: sheet.t("Note (optional)")
                hint: sheet.model.counter
                ScrollView {
                    Layout.fillWidth: true
                    // At most two lines; longer notes scroll.
                    implicitHeight: Math.min(note.implicitHeight, note.topPadding + note.bottomPadding + 2 * noteMetrics.lineSpacing)
                    TextArea {
                        id: note
                        objectName: "handover-note"
                        enabled: !sheet.model.busy
                        text: sheet.model.noteText
                        placeholderText: sheet.t("No answer; left it with the neighbour at no. 3")
                        placeholderTextColor: Theme.theme.inputHint
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.ink
                        font.family: sheet.family
                        font.pointSize: 13.5 * Theme.pt
                        horizontalAlignment: Text.AlignLeft
                        onTextChanged: if (note.text !== sheet.model.noteText) sheet.model.noteText = note.text
                        background: Rectangle {
                            color: Theme.theme.inputFill
                            radius: Theme.theme.inputRadius
                            border.width: note.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                            border.color: note.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                        }
                    }
                }
            }
            FontMetrics {
                id: noteMetrics
                font: note.font
            }

            ColumnLayout {
                objectName: "door-contact"
                visible: sheet.model.codeHandover
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 8

                Heading {
                    text: sheet.t("Couldn’t reach the customer")
                }
                Line {
                    objectName: "contact-prompt"
                    visible: sheet.model.method === ""
                    text: sheet.t("Choose how you tried to reach the customer.")
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: sheet.model.methods
                        delegate: Btn {
                            required property var modelData
                            objectName: modelData.key
                            property bool selected: modelData.selected
                            small: true
                            kind: modelData.selected ? "primary" : "normal"
                            iconName: modelData.selected ? "check" : ""
                            label: modelData.label
                            press: sheet.model.busy ? null : () => sheet.model.chooseMethod(modelData.method)
                        }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Btn {
                        objectName: "contact-record"
                        kind: "normal"
                        label: sheet.t("Keep this contact attempt")
                        press: sheet.model.canRecordContact ? () => sheet.model.recordContact() : null
                    }
                    Btn {
                        objectName: "handover-photo"
                        kind: "normal"
                        iconName: "photo_camera"
                        label: sheet.t("Add a photo")
                        press: sheet.model.canAddPhoto ? () => sheet.model.addPhoto() : null
                    }
                }

                ColumnLayout {
                    objectName: "door-contactless"
                    visible: sheet.model.contactless
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 8
                    Heading {
                        text: sheet.t("The customer chose contactless")
                    }
                    Line {
                        text: sheet.t("Leave it as they asked and take a photo. Photos and GPS are evidence, never proof by themselves.")
                    }
                    Btn {
                        objectName: "handover-contactless"
                        Layout.alignment: Qt.AlignLeft
                        kind: "primary"
                        label: sheet.t("Finish contactless")
                        press: sheet.model.canFinishContactless ? () => sheet.model.finishContactless() : null
                    }
                    Line {
                        objectName: "contactless-needs-arrival"
                        visible: !sheet.model.arrived
                        text: sheet.t("Say you’ve arrived first.")
                    }
                }
            }

            WithoutCodeHandover {
                Layout.fillWidth: true
                Layout.topMargin: 16
                card: sheet.model.withoutCode
                family: sheet.family
            }
        }
    }
}
