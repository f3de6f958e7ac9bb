import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls
import Harlune.Ui.Admin

// The owner's automations: a trigger and steps each, switched on and off, added and removed. Nothing runs
// them yet; the note under the list says so.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    objectName: "automations-page"
    implicitHeight: column.implicitHeight

    AutomationsPageModel {
        id: page
        model: root.model
        view: root
    }
    Rows {
        id: rows
        model: root.model
        table: "automations"
        orderBy: "id"
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: "Automations & loops"
            subtitle: "Tasks your agents run on their own: on a schedule, after a call, or in a loop until a goal is met."
            Btn {
                objectName: "new-automation"
                kind: "primary"
                iconName: "add"
                label: "New automation"
                press: () => page.newAutomation()
            }
        }

        Repeater {
            model: rows
            delegate: Panel {
                id: card
                required property var row
                required property int rowId
                readonly property bool on: page.isOn(card.row)
                objectName: "automation-" + card.rowId
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Lamp {
                            lampState: card.on ? "on" : "off"
                        }
                        Text {
                            objectName: "automation-name"
                            Layout.fillWidth: true
                            text: page.shown(card.row.name)
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.bricolage
                            font.pointSize: 16 * Theme.pt
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KitSwitch {
                            objectName: "automation-switch-" + card.rowId
                            Accessible.name: "Turn on " + page.shown(card.row.name)
                            checked: card.on
                            onToggled: page.setEnabled(card.row, checked)
                        }
                        Btn {
                            objectName: "automation-remove-" + card.rowId
                            Accessible.name: "Remove " + page.shown(card.row.name)
                            kind: "ghost"
                            small: true
                            iconName: "delete"
                            press: () => page.remove(card.row)
                        }
                    }
                    Repeater {
                        model: page.lines(card.row)
                        delegate: RowLayout {
                            required property var modelData
                            required property int index
                            objectName: "step-" + index
                            Layout.fillWidth: true
                            Layout.leftMargin: modelData.indent ? 24 : 0
                            spacing: 10
                            Pill {
                                objectName: "step-pill"
                                Layout.preferredWidth: 64
                                label: modelData.pill
                                tone: modelData.tone
                            }
                            Text {
                                objectName: "step-text"
                                Layout.fillWidth: true
                                text: modelData.text
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }

        Muted {
            objectName: "automations-note"
            Layout.fillWidth: true
            size: 12.5
            text: "Automations run once the call engine is connected. Turning one on now saves your choice."
        }
    }
}
