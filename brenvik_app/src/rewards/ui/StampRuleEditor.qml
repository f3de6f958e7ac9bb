import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Dishes
import Brenvik.Rewards

// The stamp card editor: restaurant, name, scope with its earning dishes or categories, threshold, free
// item, limit, start and end days and the switch, then "Save card". The state (set up by the opener with
// the rewards client, the tenant, the places and the card) holds every value and rule; a save that succeeds
// closes the page through `closeWith(true)`, or `pages.back()` when no callback is given.
Item {
    id: root
    objectName: "stamp-rule-editor"
    property StampRuleEditorState state: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The hub's page host (openHubPage, back), or null.
    property var pages: null
    property var closeWith: null
    readonly property var words: root.state ? root.state.words : ({})
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true
    onWordingChanged: if (root.state) root.state.wording = root.wording
    onStateChanged: if (root.state) root.state.wording = root.wording
    Component.onDestruction: if (root.state) root.state.close()

    Connections {
        target: root.state
        function onSaved() {
            if (typeof root.closeWith === "function")
                root.closeWith(true)
            else if (root.pages && typeof root.pages.back === "function")
                root.pages.back()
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
    component Label: Line {
        color: Theme.colors.inkMuted
        font.pointSize: 12 * Theme.pt
    }
    component DateField: RowLayout {
        id: field
        property string key: ""
        property string label: ""
        property string shown: ""
        property bool clearable: false
        Layout.fillWidth: true
        Button {
            objectName: field.key
            Layout.fillWidth: true
            text: field.label + ": " + field.shown
            onClicked: root.state.beginPick(field.key === "rule-start" ? "start" : "end")
        }
        Button {
            objectName: field.key + "-icon"
            text: field.clearable ? "\u2715" : "\u25A6"
            ToolTip.visible: field.clearable && hovered
            ToolTip.text: root.words.removeEnd || ""
            onClicked: field.clearable ? root.state.removeEnd()
                                       : root.state.beginPick(field.key === "rule-start" ? "start" : "end")
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            visible: root.state !== null
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 32, 720)
            spacing: 10

            Text {
                objectName: "rule-title"
                Layout.fillWidth: true
                text: root.state ? root.state.title : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(20)
            }
            Line {
                objectName: "rule-funding"
                text: root.words.funding || ""
                color: Theme.colors.inkMuted
            }
            Label { text: root.words.restaurant || "" }
            ComboBox {
                objectName: "rule-place"
                Layout.fillWidth: true
                enabled: root.state && !root.state.editing
                model: root.state ? root.state.placeChoices : []
                textRole: "label"
                valueRole: "value"
                currentIndex: root.state ? root.state.placeChoices.findIndex(choice => choice.value === root.state.place) : -1
                onActivated: index => root.state.choosePlace(root.state.placeChoices[index].value)
            }
            Label { text: root.words.cardName || "" }
            TextField {
                objectName: "rule-name"
                Layout.fillWidth: true
                text: root.state ? root.state.name : ""
                onTextEdited: root.state.name = text
            }
            Label { text: root.words.scopeLabel || "" }
            ComboBox {
                objectName: "rule-scope"
                Layout.fillWidth: true
                model: root.state ? root.state.scopeChoices : []
                textRole: "label"
                valueRole: "value"
                currentIndex: root.state ? root.state.scopeChoices.findIndex(choice => choice.value === root.state.scope) : -1
                onActivated: index => root.state.chooseScope(root.state.scopeChoices[index].value)
            }
            // One picker per place and scope: a new key makes a new picker, with its search emptied.
            Repeater {
                model: root.state && root.state.targetsShown ? [root.state.targetsKey] : []
                DishPicker {
                    required property string modelData
                    objectName: modelData
                    dishes: root.state.dishes
                    labels: root.state.targetsLabels
                    selected: root.state.targets
                    multiple: root.state.targetsMultiple
                    categories: root.state.targetsCategories
                    title: root.state.targetsTitle
                    wording: root.wording
                    change: selection => root.state.pickTargets(selection)
                }
            }
            Label { text: root.words.threshold || "" }
            TextField {
                objectName: "rule-threshold"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.state ? root.state.every : ""
                onTextEdited: root.state.every = text
            }
            DishPicker {
                objectName: "rule-reward"
                visible: root.state !== null
                dishes: root.state ? root.state.dishes : []
                labels: root.state ? root.state.rewardLabels : ({})
                selected: root.state ? root.state.rewardSelection : []
                multiple: false
                categories: false
                title: root.state ? root.state.rewardTitle : ""
                wording: root.wording
                change: selection => root.state.pickReward(selection)
            }
            Label { text: root.words.limit || "" }
            TextField {
                objectName: "rule-limit"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.state ? root.state.maximum : ""
                onTextEdited: root.state.maximum = text
            }
            Label { text: root.words.limitHelp || "" }
            DateField {
                key: "rule-start"
                label: root.words.starts || ""
                shown: root.state ? root.state.startText : ""
            }
            DateField {
                key: "rule-end"
                label: root.words.ends || ""
                shown: root.state ? root.state.endText : ""
                clearable: root.state ? root.state.hasEnd : false
            }
            Switch {
                objectName: "rule-active"
                text: root.words.activeLabel || ""
                checked: root.state ? root.state.active : false
                onToggled: root.state.active = checked
            }
            Line {
                objectName: "rule-edit-note"
                visible: root.state ? root.state.editing : false
                text: root.words.editNote || ""
                color: Theme.colors.inkMuted
            }
            Line {
                objectName: "rule-error"
                visible: root.state ? root.state.error !== "" : false
                text: root.state ? root.state.error : ""
                color: Theme.colors.redInk
            }
            Button {
                objectName: "rule-save"
                highlighted: true
                enabled: root.state ? !root.state.saving : false
                text: root.words.save || ""
                onClicked: root.state.save()
            }
        }
    }

    EditorDatePicker {
        id: dayPicker
        objectName: "rule-day-picker"
        words: root.words
        pick: day => root.state.pickDay(day)
        dismissed: () => root.state.cancelPick()
    }
    Connections {
        target: root.state
        function onChanged() {
            if (root.state.pickingField !== "" && !dayPicker.opened && !dayPicker.visible)
                dayPicker.show(root.state.pickFirst, root.state.pickShown, root.state.pickLast)
        }
    }
}
