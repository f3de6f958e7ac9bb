import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// The check form of one receipt order over its state: every text, sum, warning and check is the state's.
// While the owner saves, every field and the button are disabled and the form takes no pointer input.
ColumnLayout {
    id: root
    objectName: "receipt-draft-form"
    property ReceiptDraftFormState form: null
    readonly property var words: root.form ? root.form.words : ({})
    readonly property bool locked: !root.form || root.form.saving
    spacing: 12
    enabled: !root.locked

    // A text field of the kit, following the page's direction.
    component FormText: TextInputField {
        Layout.fillWidth: true
        enabled: !root.locked
        horizontalAlignment: Text.AlignLeft
    }
    // Numbers, times, phones and postcodes read left to right in every language.
    component LtrText: FormText {
        LayoutMirroring.enabled: false
    }
    component FormArea: TextArea {
        id: area
        Layout.fillWidth: true
        // Four lines of text.
        implicitHeight: Math.max(contentHeight, 4 * lineMetrics.height) + topPadding + bottomPadding
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        FontMetrics {
            id: lineMetrics
            font: area.font
        }
        enabled: !root.locked
        wrapMode: TextEdit.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        placeholderTextColor: Theme.theme.inputHint
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        inputMethodHints: Qt.ImhMultiLine
        background: Rectangle {
            color: Theme.theme.inputFill
            radius: Theme.theme.inputRadius
            border.width: parent.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
            border.color: parent.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
        }
    }
    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    Muted {
        objectName: "draft-hint"
        Layout.fillWidth: true
        size: 14
        horizontalAlignment: Text.AlignLeft
        text: root.form ? root.form.hint : ""
    }
    Rectangle {
        objectName: "problems"
        visible: root.form && root.form.problems.length > 0
        Layout.fillWidth: true
        implicitHeight: problemColumn.implicitHeight + 24
        radius: 8
        color: Theme.colors.amberSoft
        ColumnLayout {
            id: problemColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 4
            Line {
                text: root.words.checkThese || ""
                color: Theme.colors.amberInk
                font.weight: Font.Bold
            }
            Repeater {
                model: root.form ? root.form.problems : []
                Line {
                    required property string modelData
                    text: "• " + modelData
                    color: Theme.colors.amberInk
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Field {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: root.words.from || ""
            Dropdown {
                objectName: "draft-platform"
                Layout.fillWidth: true
                enabled: !root.locked
                items: root.form ? root.form.platformItems : []
                value: root.form ? root.form.platform : ""
                change: value => root.form.platform = value
            }
        }
        Field {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: root.words.ref || ""
            FormText {
                objectName: "draft-ref"
                text: root.form ? root.form.ref : ""
                onTextEdited: root.form.ref = text
            }
        }
    }
    Segmented {
        objectName: "draft-type"
        Layout.fillWidth: true
        enabled: !root.locked
        items: root.form ? root.form.typeItems : []
        value: root.form ? root.form.type : ""
        change: value => root.form.type = value
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Field {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: root.words.customer || ""
            FormText {
                objectName: "draft-name"
                text: root.form ? root.form.name : ""
                onTextEdited: root.form.name = text
            }
        }
        Field {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: root.words.phone || ""
            LtrText {
                objectName: "draft-phone"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: root.form ? root.form.phone : ""
                onTextEdited: root.form.phone = text
            }
        }
    }
    Field {
        visible: root.form && root.form.type === "Delivery"
        Layout.fillWidth: true
        label: root.words.address || ""
        FormArea {
            objectName: "draft-address"
            text: root.form ? root.form.address : ""
            onTextChanged: if (root.form && text !== root.form.address) root.form.address = text
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Field {
            visible: root.form && root.form.type === "Delivery"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: root.words.postcode || ""
            LtrText {
                objectName: "draft-postcode"
                text: root.form ? root.form.postcode : ""
                onTextEdited: root.form.postcode = text
            }
        }
        Field {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: root.words.due || ""
            LtrText {
                objectName: "draft-due"
                placeholderText: "18:30"
                inputMethodHints: Qt.ImhTime
                text: root.form ? root.form.due : ""
                onTextEdited: root.form.due = text
            }
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.notes || ""
        FormArea {
            objectName: "draft-notes"
            placeholderText: root.words.notesHint || ""
            text: root.form ? root.form.notes : ""
            onTextChanged: if (root.form && text !== root.form.notes) root.form.notes = text
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: root.words.ordered || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(16)
    }
    Repeater {
        model: root.form ? root.form.lines : null
        RowLayout {
            id: lineRow
            required property int index
            required property string qty
            required property string name
            required property string price
            Layout.fillWidth: true
            spacing: 8
            LtrText {
                objectName: "line-qty-" + lineRow.index
                Layout.fillWidth: false
                Layout.preferredWidth: 56
                horizontalAlignment: Text.AlignHCenter
                placeholderText: root.words.qty || ""
                inputMethodHints: Qt.ImhDigitsOnly
                text: lineRow.qty
                onTextEdited: root.form.setLine(lineRow.index, "qty", text)
            }
            FormText {
                objectName: "line-name-" + lineRow.index
                placeholderText: root.words.item || ""
                text: lineRow.name
                onTextEdited: root.form.setLine(lineRow.index, "name", text)
            }
            Rectangle {
                Layout.preferredWidth: 92
                implicitHeight: priceInput.implicitHeight
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: priceInput.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: priceInput.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    spacing: 0
                    Text {
                        text: "£ "
                        textFormat: Text.PlainText
                        color: Theme.colors.inkMuted
                        font: priceInput.font
                    }
                    TextField {
                        id: priceInput
                        objectName: "line-price-" + lineRow.index
                        Layout.fillWidth: true
                        enabled: !root.locked
                        leftPadding: 0
                        rightPadding: 8
                        topPadding: 10
                        bottomPadding: 10
                        background: null
                        color: Theme.colors.ink
                        placeholderText: root.words.each || ""
                        placeholderTextColor: Theme.theme.inputHint
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: lineRow.price
                        onTextEdited: root.form.setLine(lineRow.index, "price", text)
                    }
                }
            }
            Btn {
                objectName: "line-remove-" + lineRow.index
                kind: "ghost"
                small: true
                iconName: "delete"
                ToolTip.visible: hovered
                ToolTip.text: root.words.removeLine || ""
                Accessible.name: root.words.removeLine || ""
                press: root.locked ? null : () => root.form.removeLine(lineRow.index)
            }
        }
    }
    Btn {
        objectName: "add-line"
        iconName: "add"
        label: root.words.addLine || ""
        press: root.locked ? null : () => root.form.addLine()
    }
    Flow {
        Layout.fillWidth: true
        spacing: 12
        Field {
            width: 150
            label: root.words.deliveryFee || ""
            LtrText {
                objectName: "draft-delivery-fee"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.form ? root.form.deliveryFee : ""
                onTextEdited: root.form.deliveryFee = text
            }
        }
        Field {
            width: 150
            label: root.words.serviceFee || ""
            LtrText {
                objectName: "draft-service-fee"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.form ? root.form.serviceFee : ""
                onTextEdited: root.form.serviceFee = text
            }
        }
        Field {
            width: 150
            label: root.words.discount || ""
            LtrText {
                objectName: "draft-discount"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.form ? root.form.discount : ""
                onTextEdited: root.form.discount = text
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Line {
            objectName: "lines-total"
            Layout.alignment: Qt.AlignBottom
            font.weight: Font.DemiBold
            text: root.form ? root.form.sumText : ""
        }
        Field {
            Layout.fillWidth: false
            Layout.preferredWidth: 160
            label: root.words.total || ""
            LtrText {
                objectName: "draft-total"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.form ? root.form.total : ""
                onTextEdited: root.form.total = text
            }
        }
    }
    Rectangle {
        objectName: "total-mismatch"
        visible: root.form !== null && root.form.mismatch
        Layout.fillWidth: true
        implicitHeight: mismatchText.implicitHeight + 24
        radius: 8
        color: Theme.colors.redSoft
        Line {
            id: mismatchText
            x: 12
            y: 12
            width: parent.width - 24
            color: Theme.colors.redInk
            font.weight: Font.DemiBold
            text: root.form ? root.form.mismatchText : ""
        }
    }
    Line {
        objectName: "draft-problem"
        visible: text !== ""
        color: Theme.colors.redInk
        text: root.form ? root.form.problem : ""
    }
    Btn {
        objectName: "save-receipt"
        kind: "primary"
        iconName: "check"
        label: root.form ? root.form.saveLabel : ""
        press: root.locked ? null : () => root.form.save()
    }
}
