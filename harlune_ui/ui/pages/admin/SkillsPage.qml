import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls
import Harlune.Ui.Admin

// The assistant's skills as cards: ready-made ones to switch, skills from documents to view and remove, and
// the business apps' skills to grant to the phone agents.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    objectName: "skills-page"
    implicitHeight: column.implicitHeight

    SkillsPageModel {
        id: page
        model: root.model
        view: root
    }
    Rows {
        id: rows
        model: root.model
        table: "skills"
        orderBy: "id"
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: "Skills"
            subtitle: "Ready-made behaviours you switch on. Add one from a document (for example a restaurant guide) and Duz follows it."
            Btn {
                objectName: "add-skill"
                kind: "primary"
                iconName: "upload_file"
                label: "Add skill from a document"
                press: () => page.addSkill()
            }
        }

        Grid {
            Layout.fillWidth: true
            columns: 3
            Repeater {
                model: rows
                delegate: Panel {
                    id: card
                    required property var row
                    required property int rowId
                    readonly property var look: page.look(card.row)
                    readonly property string name: page.shown(card.row.name)
                    objectName: "skill-" + card.rowId
                    ColumnLayout {
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            LogoBox {
                                icon: "sparkle"
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            KitSwitch {
                                objectName: "skill-switch-" + card.rowId
                                Accessible.name: "Turn on " + card.name
                                checked: page.isOn(card.row)
                                onToggled: page.setEnabled(card.row, checked)
                            }
                        }
                        Text {
                            objectName: "skill-name"
                            Layout.fillWidth: true
                            text: card.name
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                        }
                        Muted {
                            objectName: "skill-description"
                            Layout.fillWidth: true
                            text: page.shown(card.row.description)
                            maximumLineCount: 4
                            elide: Text.ElideRight
                        }
                        Pill {
                            objectName: "skill-pill"
                            visible: card.look.pill !== ""
                            label: card.look.pill
                            tone: "blue"
                        }
                        Row {
                            visible: card.look.viewable
                            spacing: 8
                            Btn {
                                objectName: "skill-use-" + card.rowId
                                visible: card.look.app
                                small: true
                                kind: "primary"
                                iconName: "call"
                                label: "Use on calls"
                                press: () => page.useOnCalls(card.row)
                            }
                            Btn {
                                objectName: "skill-view-" + card.rowId
                                small: true
                                label: "View"
                                press: () => page.view(card.row)
                            }
                            Btn {
                                objectName: "skill-remove-" + card.rowId
                                visible: card.look.removable
                                Accessible.name: "Remove " + card.name
                                small: true
                                kind: "ghost"
                                iconName: "delete"
                                press: () => page.remove(card.row)
                            }
                        }
                    }
                }
            }
        }
    }
}
