import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// "Monthly budget": the cap and this month's figures; with "growth.change", "Change" opens the cap's
// dialog, whose save reloads the section.
GrowSectionFrame {
    id: root
    property GrowScreenState screen: null
    property var pages: null
    property bool canChange: false
    objectName: "grow-budget"
    title: root.words.budgetTitle || ""
    section: BudgetSectionState {
        id: budget
        screen: root.screen
    }

    function edit() {
        if (!root.pages)
            return null
        return root.pages.openHubDialog(dialog, {"start": budget.capField}, 420, 0, null)
    }

    Component {
        id: dialog
        GrowBudgetDialog {
            section: budget
            context: root
            words: root.words
        }
    }

    body: Component {
        RowLayout {
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: budget.lines
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                        spacing: 0
                        Muted {
                            Layout.preferredWidth: 130
                            Layout.maximumWidth: 130
                            size: 13
                            horizontalAlignment: Text.AlignLeft
                            text: modelData.label
                        }
                        Text {
                            objectName: modelData.key || ""
                            Layout.fillWidth: true
                            text: modelData.value
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                        }
                    }
                }
            }
            Btn {
                objectName: "budget-change"
                visible: root.canChange
                Layout.alignment: Qt.AlignVCenter
                small: true
                label: root.words.change || ""
                press: root.edit
            }
        }
    }
}
