import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// One setup question asked the way its kind calls for: a switch, the count-each editor, a field, or the
// row that says it will be set later.
Item {
    id: root
    property SetupStepsModel steps: null
    property var row: ({})
    objectName: root.row.key || ""
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        width: root.width
        sourceComponent: {
            switch (root.row.type) {
            case "switch": return yesNo
            case "count": return countEach
            case "later": return later
            case "names": return field
            case "field": return field
            }
            return null
        }
    }

    Component {
        id: yesNo
        SwitchRow {
            label: root.row.question
            value: root.row.on
            change: (on) => root.steps.setYes(root.row.question, on)
        }
    }
    Component {
        id: countEach
        CountEach {
            editor: root.row.editor
            laterQuestions: root.row.questions
            steps: root.steps
        }
    }
    Component {
        id: later
        LaterRow {
            row: root.row
            steps: root.steps
        }
    }
    Component {
        id: field
        ColumnLayout {
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: root.row.question
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Btn {
                    objectName: root.row.laterKey
                    label: "Set later"
                    kind: "ghost"
                    small: true
                    press: () => root.steps.setLater(root.row.questions)
                }
            }
            Loader {
                Layout.fillWidth: true
                sourceComponent: root.row.type === "names" ? manyLines : oneLine
            }
        }
    }
    Component {
        id: oneLine
        TextInputField {
            objectName: "input"
            text: root.row.controller ? root.row.controller.text : ""
            placeholderText: root.row.hint
            inputMethodHints: root.row.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
            Accessible.name: root.row.question
            onTextEdited: root.row.controller.text = text
        }
    }
    Component {
        id: manyLines
        TextArea {
            objectName: "input"
            readonly property real lineHeight: font.pixelSize > 0 ? font.pixelSize * 1.45 : 20
            implicitHeight: Math.min(Math.max(contentHeight, 2 * lineHeight), 6 * lineHeight) + topPadding + bottomPadding
            text: root.row.controller ? root.row.controller.text : ""
            placeholderText: root.row.hint
            placeholderTextColor: Theme.theme.inputHint
            color: Theme.colors.ink
            wrapMode: TextEdit.Wrap
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            Accessible.name: root.row.question
            onTextChanged: if (root.row.controller && root.row.controller.text !== text) root.row.controller.text = text
            KeyNavigation.priority: KeyNavigation.BeforeItem
            Keys.onTabPressed: (event) => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true }
            background: Rectangle {
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: parent.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: parent.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
            }
        }
    }
}
