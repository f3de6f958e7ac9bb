import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls
import Harlune.Ui.Knowledge

// The main assistant: what it is called, says first and does on calls, how it says the business's words,
// its language and voice, what it knows and which skills it may use.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    readonly property var words: page.words
    objectName: "assistant-page"
    implicitHeight: page.loaded ? column.implicitHeight : 120

    AssistantPageModel {
        id: page
        model: root.model
        view: root
    }
    Component.onCompleted: page.open()

    Spinner {
        objectName: "assistant-loading"
        anchors.centerIn: parent
        visible: !page.loaded
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18
        visible: page.loaded

        PageHead {
            Layout.fillWidth: true
            title: page.title
            subtitle: root.words.subtitle
            Btn {
                objectName: "try-it"
                kind: "amber"
                iconName: "mic"
                label: root.words.tryIt
                press: () => page.tryIt()
            }
            Btn {
                objectName: "save-changes"
                kind: "primary"
                label: root.words.saveChanges
                press: () => page.save()
            }
        }

        Grid {
            Layout.fillWidth: true
            columns: 2

            Panel {
                ColumnLayout {
                    spacing: 14
                    Field {
                        Layout.fillWidth: true
                        label: root.words.name
                        TextInputField {
                            objectName: "assistant-name"
                            Accessible.name: root.words.name
                            text: page.name.text
                            onTextEdited: page.name.text = text
                        }
                    }
                    Field {
                        Layout.fillWidth: true
                        label: root.words.greeting
                        LinesInput {
                            inputName: "assistant-greeting"
                            maxLines: 2
                            controller: page.greeting
                            accessibleName: root.words.greeting
                        }
                    }
                    Field {
                        Layout.fillWidth: true
                        label: root.words.instructions
                        hint: root.words.instructionsNote
                        LinesInput {
                            inputName: "assistant-instructions"
                            maxLines: 8
                            controller: page.instructions
                            accessibleName: root.words.instructions
                        }
                    }
                    Field {
                        Layout.fillWidth: true
                        label: root.words.pronunciation
                        hint: root.words.pronunciationNote
                        LinesInput {
                            inputName: "assistant-pronunciation"
                            maxLines: 5
                            controller: page.pronunciation
                            accessibleName: root.words.pronunciation
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 18
                Panel {
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 14
                        Field {
                            Layout.fillWidth: true
                            label: root.words.language
                            Dropdown {
                                objectName: "assistant-language"
                                Accessible.name: root.words.language
                                items: page.languageItems
                                value: page.languageShown
                                change: value => page.chooseLanguage(value)
                            }
                        }
                        Field {
                            Layout.fillWidth: true
                            label: root.words.voice
                            Dropdown {
                                objectName: "assistant-voice"
                                Accessible.name: root.words.voice
                                items: page.voiceItems
                                value: page.voice
                                change: value => page.chooseVoice(value)
                            }
                        }
                        Btn {
                            objectName: "hear-greeting"
                            small: true
                            iconName: "volume_up"
                            label: root.words.hearGreeting
                            press: () => page.hearGreeting()
                        }
                    }
                }
                KnowledgeList {
                    Layout.fillWidth: true
                    model: root.model
                    compact: true
                }
                Rows {
                    id: skills
                    model: root.model
                    table: "skills"
                    orderBy: "id"
                }
                Section {
                    objectName: "assistant-skills"
                    Layout.fillWidth: true
                    title: root.words.skills
                    trailing: Component {
                        Btn {
                            objectName: "add-skill"
                            small: true
                            iconName: "upload"
                            label: root.words.addSkill
                            press: () => page.addSkill()
                        }
                    }
                    Item {
                        implicitHeight: skillColumn.implicitHeight + (skills.count > 0 ? 20 : 0)
                        ColumnLayout {
                            id: skillColumn
                            x: 20
                            y: 10
                            width: parent.width - 40
                            spacing: 4
                            Repeater {
                                model: skills
                                delegate: SwitchRow {
                                    required property var row
                                    objectName: "skill-" + row.id
                                    Layout.fillWidth: true
                                    label: page.skillLabel(row)
                                    value: row.enabled === 1
                                    change: on => page.setSkill(row.id, on)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
