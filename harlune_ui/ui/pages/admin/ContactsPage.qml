import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls
import Harlune.Ui.Admin

// Known callers and the rule for their calls, which the call engine reads.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    objectName: "contacts-page"
    implicitHeight: column.implicitHeight

    ContactsPageModel {
        id: page
        model: root.model
        view: root
    }
    Rows {
        id: rows
        model: root.model
        table: "contacts"
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: "Contacts & rules"
            subtitle: "Decide who Duz answers, who rings through to you, and who never gets through."
            Btn {
                objectName: "add-contact"
                kind: "primary"
                iconName: "add"
                label: "Add contact"
                press: () => page.addContact()
            }
        }

        Section {
            objectName: "contacts-section"
            Layout.fillWidth: true
            title: "Contacts"
            EmptyState {
                objectName: "contacts-empty"
                visible: rows.loaded && rows.count === 0
                icon: "contact_phone"
                title: "No contacts yet"
                text: "Unknown callers are screened first, then Duz decides."
            }
            Repeater {
                model: rows
                delegate: RecordTile {
                    id: tile
                    required property var row
                    required property int rowId
                    required property int index
                    readonly property var look: page.rule(String(tile.row.rule))
                    objectName: "contact-" + tile.rowId
                    title: page.shown(tile.row.name)
                    subtitle: page.shown(tile.row.number)
                    mono: true
                    noDivider: tile.index === rows.count - 1
                    Pill {
                        objectName: "contact-rule"
                        anchors.verticalCenter: parent.verticalCenter
                        label: tile.look.label
                        tone: tile.look.tone
                    }
                    Btn {
                        objectName: "contact-remove-" + tile.rowId
                        Accessible.name: "Remove " + tile.title
                        kind: "ghost"
                        small: true
                        iconName: "delete"
                        press: () => page.remove(tile.row)
                    }
                }
            }
        }
    }
}
