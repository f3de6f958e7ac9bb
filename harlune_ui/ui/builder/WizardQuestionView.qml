import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Builder

// One question of the wizard: a text field, or chips to pick with an "other" field.
ColumnLayout {
    id: root
    property WizardQuestion question: null
    objectName: "wizard-question-" + (root.question ? root.question.number : 0)
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: root.question ? root.question.label : ""
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
        }
        Btn {
            objectName: root.objectName + "-all"
            visible: root.question && root.question.offersAll
            kind: "ghost"
            small: true
            label: root.question ? root.question.allLabel : ""
            press: () => root.question.pickAllOrClear()
        }
    }
    Muted {
        visible: root.question && root.question.choice
        text: root.question ? root.question.pickNote : ""
    }
    Flow {
        visible: root.question && root.question.choice
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.question ? root.question.options : []
            delegate: Btn {
                required property string modelData
                required property int index
                objectName: root.objectName + "-option-" + index
                readonly property bool picked: root.question.picks.indexOf(modelData) >= 0
                small: true
                kind: picked ? "primary" : "normal"
                Accessible.checked: picked
                label: modelData
                press: () => root.question.toggle(modelData)
            }
        }
    }
    TextInputField {
        objectName: root.objectName + "-text"
        Layout.fillWidth: !(root.question && root.question.choice)
        Layout.preferredWidth: root.question && root.question.choice ? 420 : -1
        placeholderText: root.question && root.question.choice ? root.question.otherHint : ""
        text: root.question ? root.question.text.text : ""
        onTextChanged: if (root.question) root.question.text.text = text
    }
}
