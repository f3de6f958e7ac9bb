import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// One dish: an editor per menu-table field by its type, the leave-out ingredients and option groups, and
// the allergen and diet facts; the save button at the bottom. Closes itself once saved or taken off.
ColumnLayout {
    id: root
    objectName: "dish-editor"
    property var hubPage: null
    property var pages: null
    property var model: null
    property string wording: "en"
    property string address: ""
    property string menuJson: ""
    property string dishJson: ""
    property int stepPosition: 0
    property int stepCount: 0
    // Called once the dish was saved or taken off, before the page closes.
    property var onSaved: null
    readonly property alias editorState: editor
    readonly property var view: editor.view
    spacing: 12
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    DishEditorState {
        id: editor
        engine: root.model
        wording: root.wording
        address: root.address
        stepPosition: root.stepPosition
        stepCount: root.stepCount
        menuJson: root.menuJson
        dishJson: root.dishJson
        context: root
        onFinished: {
            if (root.onSaved)
                root.onSaved()
            if (root.hubPage)
                root.hubPage.close()
        }
    }

    // A fixed text in the current wording; reading `view` makes bindings follow a change of wording.
    function w(english) {
        return root.view ? editor.word(english) : ""
    }

    component Chip: Btn {
        property bool selected: false
        small: true
        kind: selected ? "primary" : "normal"
        checkable: true
        checked: selected
        Accessible.checked: selected
    }
    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 15 * Theme.pt
        font.weight: Font.Bold
    }

    RowLayout {
        Layout.fillWidth: true
        Heading {
            objectName: "dish-title"
            text: root.view.title || ""
            font.pointSize: 20 * Theme.pt
        }
        Btn {
            objectName: "dish-delete"
            visible: root.view.canDelete === true
            enabled: root.view.saving !== true
            small: true
            kind: "ghost"
            iconName: "delete"
            label: root.w("Take it off the menu")
            press: () => deleteQuestion.open()
        }
    }

    PhotoJobsBar {
        Layout.fillWidth: true
        model: root.model
        wording: root.wording
    }

    // The rows repeat by count, so a view rebuilt after each key keeps its rows and the typed-in field its focus.
    Repeater {
        model: (root.view.fields || []).length
        delegate: ColumnLayout {
            id: fieldRow
            required property int index
            readonly property var modelData: (root.view.fields || [])[index] || ({})
            Layout.fillWidth: true
            spacing: 6
            // The picture box.
            Rectangle {
                objectName: fieldRow.modelData.kind === "image" ? fieldRow.modelData.key : ""
                visible: fieldRow.modelData.kind === "image"
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                radius: 10
                color: Qt.alpha(Theme.colors.lineColor, 0.35)
                clip: true
                Image {
                    anchors.fill: parent
                    visible: (fieldRow.modelData.photo || "") !== ""
                    source: fieldRow.modelData.photo || ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: fieldRow.modelData.kind === "image" && !(root.view && root.view.saving)
                    cursorShape: Qt.PointingHandCursor
                    // Later: the pick rebuilds the fields, this box among them.
                    onClicked: Qt.callLater(editor.pickPicture, fieldRow.modelData.id)
                }
                Column {
                    anchors.centerIn: parent
                    visible: (fieldRow.modelData.photo || "") === ""
                    spacing: 4
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "add_a_photo"; size: 28; color: Theme.colors.inkMuted }
                    Muted { text: root.w("Add a photo") }
                }
            }
            // Typed fields.
            Field {
                visible: fieldRow.modelData.kind === "text"
                Layout.fillWidth: true
                label: fieldRow.modelData.label
                TextInputField {
                    objectName: fieldRow.modelData.kind === "text" ? fieldRow.modelData.key : ""
                    Layout.fillWidth: true
                    text: fieldRow.modelData.text
                    Accessible.name: fieldRow.modelData.label
                    LayoutMirroring.enabled: fieldRow.modelData.type === "money" || fieldRow.modelData.type === "number"
                                             ? false : root.wording !== "en"
                    LayoutMirroring.childrenInherit: true
                    horizontalAlignment: Text.AlignLeft
                    inputMethodHints: fieldRow.modelData.type === "money" || fieldRow.modelData.type === "number"
                                      ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
                    leftPadding: fieldRow.modelData.type === "money" ? 28 : 12
                    onTextEdited: editor.setText(fieldRow.modelData.id, text)
                    Text {
                        visible: fieldRow.modelData.type === "money"
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: "£ "
                        color: Theme.colors.inkMuted
                        font.family: Theme.plex
                    }
                }
            }
            // A type this editor does not edit: its stored value, shown and sent back as it is.
            Field {
                visible: fieldRow.modelData.kind === "readOnly"
                Layout.fillWidth: true
                label: fieldRow.modelData.label
                Text {
                    objectName: fieldRow.modelData.kind === "readOnly" ? fieldRow.modelData.key : ""
                    Layout.fillWidth: true
                    text: fieldRow.modelData.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                }
            }
            SwitchRow {
                objectName: fieldRow.modelData.kind === "yesno" ? fieldRow.modelData.key : ""
                visible: fieldRow.modelData.kind === "yesno"
                Layout.fillWidth: true
                label: fieldRow.modelData.label
                value: fieldRow.modelData.on === true
                change: v => editor.setFlag(fieldRow.modelData.id, v)
            }
            Muted {
                visible: fieldRow.modelData.kind === "choice" || fieldRow.modelData.kind === "spice"
                Layout.fillWidth: true
                text: fieldRow.modelData.label
            }
            Flow {
                objectName: fieldRow.modelData.kind === "spice" ? fieldRow.modelData.key : ""
                visible: fieldRow.modelData.kind === "choice" || fieldRow.modelData.kind === "spice"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: fieldRow.modelData.chips || []
                    delegate: Chip {
                        required property var modelData
                        objectName: modelData.key
                        label: modelData.label
                        selected: modelData.selected
                        press: () => {
                            if (fieldRow.modelData.kind === "spice")
                                editor.setSpice(fieldRow.modelData.id, modelData.level)
                            else
                                editor.setChoice(fieldRow.modelData.id, modelData.label)
                        }
                    }
                }
                Chip {
                    visible: fieldRow.modelData.kind === "choice"
                    objectName: fieldRow.modelData.newKey || ""
                    iconName: "add"
                    label: root.w("New")
                    press: () => { newOption.field = fieldRow.modelData.id; newOption.title = fieldRow.modelData.newTitle; newOption.open() }
                }
            }
        }
    }

    // Leave-out ingredients.
    Heading { text: root.w("Ingredients customers can leave out") }
    Muted {
        Layout.fillWidth: true
        text: root.w("Customers tap “No onion” when they order. It’s free and shows on the kitchen ticket.")
    }
    Flow {
        visible: (root.view.leaveOuts || []).length > 0
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.view.leaveOuts || []
            delegate: Chip {
                required property var modelData
                objectName: "leave-out-" + modelData
                label: modelData
                iconName: "close"
                press: () => editor.removeLeaveOut(modelData)
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        TextInputField {
            id: leaveOut
            objectName: "leave-out-field"
            Layout.fillWidth: true
            placeholderText: root.w("Ingredient, e.g. Onion")
            Accessible.name: root.w("Ingredient, e.g. Onion")
            onAccepted: if (editor.addLeaveOut(text)) text = ""
        }
        Btn {
            objectName: "leave-out-add"
            small: true
            label: root.w("Add")
            press: () => { if (editor.addLeaveOut(leaveOut.text)) leaveOut.text = "" }
        }
    }

    // Option groups.
    Heading { text: root.w("Dish options") }
    Repeater {
        model: (root.view.groups || []).length
        delegate: Panel {
            id: groupCard
            required property int index
            readonly property var modelData: (root.view.groups || [])[index] || ({})
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 8
                Field {
                    Layout.fillWidth: true
                    label: root.w("Group name")
                    TextInputField {
                        objectName: groupCard.modelData.nameKey
                        Layout.fillWidth: true
                        text: groupCard.modelData.name
                        Accessible.name: root.w("Group name")
                        onTextEdited: editor.setGroupName(groupCard.modelData.position, text)
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: groupCard.width >= 420 ? 2 : 1
                    Field {
                        Layout.fillWidth: true
                        label: root.w("Minimum choices (0 = optional)")
                        TextInputField {
                            objectName: groupCard.modelData.minKey
                            Layout.fillWidth: true
                            text: groupCard.modelData.min
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            inputMethodHints: Qt.ImhDigitsOnly
                            Accessible.name: root.w("Minimum choices (0 = optional)")
                            onTextEdited: editor.setGroupLimit(groupCard.modelData.position, "min", text)
                        }
                    }
                    Field {
                        Layout.fillWidth: true
                        label: root.w("Maximum choices")
                        TextInputField {
                            objectName: groupCard.modelData.maxKey
                            Layout.fillWidth: true
                            text: groupCard.modelData.max
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            inputMethodHints: Qt.ImhDigitsOnly
                            Accessible.name: root.w("Maximum choices")
                            onTextEdited: editor.setGroupLimit(groupCard.modelData.position, "max", text)
                        }
                    }
                }
                Repeater {
                    model: (groupCard.modelData.choices || []).length
                    delegate: RowLayout {
                        id: choiceRow
                        required property int index
                        readonly property var modelData: (groupCard.modelData.choices || [])[index] || ({})
                        Layout.fillWidth: true
                        TextInputField {
                            objectName: choiceRow.modelData.nameKey
                            Layout.fillWidth: true
                            text: choiceRow.modelData.name
                            placeholderText: root.w("Choice name")
                            Accessible.name: root.w("Choice name")
                            onTextEdited: editor.setChoiceName(groupCard.modelData.position, choiceRow.index, text)
                        }
                        TextInputField {
                            objectName: choiceRow.modelData.priceKey
                            Layout.preferredWidth: 120
                            text: choiceRow.modelData.price
                            placeholderText: root.w("Price change (£)")
                            Accessible.name: root.w("Price change (£)")
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            onTextEdited: editor.setChoicePrice(groupCard.modelData.position, choiceRow.index, text)
                        }
                        Btn {
                            objectName: choiceRow.modelData.removeKey
                            small: true
                            kind: "ghost"
                            iconName: "remove"
                            Accessible.name: root.w("Remove choice")
                            ToolTip.text: root.w("Remove choice")
                            ToolTip.visible: hovered
                            press: () => editor.removeChoice(groupCard.modelData.position, choiceRow.index)
                        }
                    }
                }
                RowLayout {
                    Btn {
                        objectName: groupCard.modelData.addChoiceKey
                        small: true
                        iconName: "add"
                        label: root.w("Add choice")
                        press: () => editor.addChoice(groupCard.modelData.position)
                    }
                    Btn {
                        objectName: groupCard.modelData.removeKey
                        small: true
                        kind: "ghost"
                        label: root.w("Remove group")
                        press: () => editor.removeGroup(groupCard.modelData.position)
                    }
                }
            }
        }
    }
    Muted {
        visible: root.view.canAddGroup === false
        Layout.fillWidth: true
        text: root.w("Up to 20 option groups per dish.")
    }
    Btn {
        objectName: "dish-add-group"
        enabled: root.view.canAddGroup === true
        small: true
        iconName: "add"
        label: root.w("Add option group")
        press: () => editor.addGroup()
    }

    // Allergens and diets.
    ColumnLayout {
        objectName: "dish-dietary"
        Layout.fillWidth: true
        spacing: 8
        Heading { text: root.w("Allergens") }
        Muted {
            objectName: "allergy-responsibility"
            Layout.fillWidth: true
            text: root.w("You're responsible for this allergy information. Check it's correct and keep it up to date.")
        }
        Text {
            objectName: "allergy-terms"
            text: root.w("Partner terms: allergen information")
            textFormat: Text.PlainText
            color: Theme.colors.blueInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            font.underline: true
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: editor.openAllergyTerms()
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.w("Tick each of the 14 allergens this dish contains, or “None of these 14”. Customers see exactly this.")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Text {
            objectName: "allergy-confirm-note"
            visible: root.view.confirmNote === true
            Layout.fillWidth: true
            text: root.w("Read from what you wrote before: check the ticks, then tap Confirm.")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.amberInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: root.view.allergens || []
                delegate: Chip {
                    required property var modelData
                    objectName: modelData.key
                    label: modelData.label
                    selected: modelData.selected
                    press: () => editor.setAllergen(modelData.word, !modelData.selected)
                }
            }
            Chip {
                objectName: "allergen-none"
                label: root.w("None of these 14")
                selected: root.view.allergyNone === true
                press: () => editor.setAllergyNone(!(root.view.allergyNone === true))
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.w("Other allergens (optional)")
            TextInputField {
                objectName: "allergen-other"
                Layout.fillWidth: true
                maximumLength: 200
                placeholderText: root.w("e.g. kiwi")
                Accessible.name: root.w("Other allergens (optional)")
                Component.onCompleted: text = root.view.other || ""
                onTextEdited: editor.setOtherAllergens(text)
            }
        }
        Heading { text: root.w("Diets it suits") }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: root.view.diets || []
                delegate: Chip {
                    required property var modelData
                    objectName: modelData.key
                    label: modelData.label
                    selected: modelData.selected
                    press: () => editor.setDiet(modelData.word, !modelData.selected)
                }
            }
            Chip {
                objectName: "diet-none"
                label: root.w("None of these")
                selected: root.view.dietNone === true
                press: () => editor.setDietNone(!(root.view.dietNone === true))
            }
        }
    }

    Text {
        objectName: "dish-error"
        visible: (root.view.error || "") !== ""
        Layout.fillWidth: true
        text: root.view.error || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    Btn {
        objectName: "dish-save"
        Layout.fillWidth: true
        big: true
        kind: "primary"
        enabled: root.view.saving !== true
        label: root.view.saveLabel || ""
        press: () => editor.save()
    }

    Dialog {
        id: newOption
        property string field: ""
        modal: true
        x: (root.width - width) / 2
        onOpened: { optionText.text = ""; optionText.forceActiveFocus() }
        ColumnLayout {
            TextInputField {
                id: optionText
                objectName: "dish-new-option"
                Layout.preferredWidth: 280
                onAccepted: { editor.setChoice(newOption.field, text); newOption.close() }
            }
            RowLayout {
                Btn { kind: "ghost"; label: root.w("Cancel"); press: () => newOption.close() }
                Btn { kind: "primary"; label: root.w("Add"); press: () => { editor.setChoice(newOption.field, optionText.text); newOption.close() } }
            }
        }
    }
    Dialog {
        id: deleteQuestion
        modal: true
        x: (root.width - width) / 2
        title: root.w("Take this dish off the menu?")
        ColumnLayout {
            Muted { Layout.preferredWidth: 300; text: root.w("Customers won’t see it any more. Orders that had it keep it.") }
            RowLayout {
                Btn { kind: "ghost"; label: root.w("Keep it"); press: () => deleteQuestion.close() }
                Btn {
                    objectName: "dish-delete-yes"
                    kind: "danger"
                    label: root.w("Take it off")
                    press: () => { deleteQuestion.close(); editor.remove() }
                }
            }
        }
    }
}
