import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// An AI agent's greeting, voice, brief and what it may use on calls.
ColumnLayout {
    id: root
    property var editor: null
    readonly property var words: root.editor ? root.editor.words : ({})
    spacing: 16

    Field {
        visible: root.editor && root.editor.isIncoming
        Layout.fillWidth: true
        label: root.words.greeting || ""
        EditorArea {
            objectName: "greeting"
            lines: 2
            controller: root.editor ? root.editor.greeting : null
            Accessible.name: root.words.greeting || ""
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.voice || ""
        Dropdown {
            objectName: "voice"
            Layout.fillWidth: true
            items: root.editor ? root.editor.voiceItems : []
            value: root.editor ? root.editor.voiceValue : ""
            change: value => root.editor.chooseVoice(value)
            Accessible.name: root.words.voice || ""
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.instructions || ""
        hint: root.words.instructionsHelp || ""
        EditorArea {
            objectName: "instructions"
            lines: 5
            controller: root.editor ? root.editor.instructions : null
            Accessible.name: root.words.instructions || ""
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            text: root.words.mayUse || ""
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        Muted {
            Layout.fillWidth: true
            text: root.words.lessIsFaster || ""
        }
    }
    Eyebrow { text: root.words.canDo || "" }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.editor ? root.editor.abilityChips : []
            FilterChip {
                required property var modelData
                objectName: "ability-" + modelData.key
                label: modelData.label
                selected: modelData.selected
                toggle: on => root.editor.toggleAbility(modelData.key, on)
            }
        }
    }
    ColumnLayout {
        visible: root.editor && root.editor.appGroups.length > 0
        Layout.fillWidth: true
        spacing: 8
        Eyebrow { text: root.words.website || "" }
        Muted {
            Layout.fillWidth: true
            text: root.words.websiteHelp || ""
        }
        Repeater {
            model: root.editor ? root.editor.appGroups : []
            ColumnLayout {
                id: group
                required property var modelData
                Layout.fillWidth: true
                spacing: 6
                Muted {
                    visible: group.modelData.name !== ""
                    Layout.fillWidth: true
                    objectName: "app-name"
                    text: group.modelData.name
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: group.modelData.chips
                        FilterChip {
                            required property var modelData
                            objectName: "app-skill-" + modelData.id
                            label: modelData.label
                            tip: modelData.tip
                            selected: modelData.selected
                            toggle: on => root.editor.toggleAppSkill(modelData.id, on)
                        }
                    }
                }
            }
        }
    }
    Repeater {
        model: root.editor ? root.editor.sections : []
        ColumnLayout {
            id: section
            required property var modelData
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Eyebrow {
                    Layout.fillWidth: true
                    text: section.modelData.title
                }
                Muted { text: root.words.everything || "" }
                KitSwitch {
                    objectName: "everything-" + section.modelData.key
                    drawScale: 0.65
                    checked: section.modelData.everything
                    Accessible.name: section.modelData.title
                    onToggled: root.editor.setEverything(section.modelData.key, checked)
                }
            }
            Muted {
                visible: !section.modelData.everything && section.modelData.chips.length === 0
                objectName: "none-yet-" + section.modelData.key
                text: root.words.noneYet || ""
            }
            Flow {
                visible: !section.modelData.everything && section.modelData.chips.length > 0
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: section.modelData.chips
                    FilterChip {
                        required property var modelData
                        objectName: section.modelData.key + "-" + modelData.id
                        label: modelData.label
                        selected: modelData.selected
                        toggle: on => root.editor.toggleItem(section.modelData.key, modelData.id, on)
                    }
                }
            }
        }
    }
}
