import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Admin

// The engine's local accounts, their roles, and what each role may do. Only a person who may manage users
// adds accounts and changes roles; owners keep theirs.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    objectName: "users-page"
    implicitHeight: column.implicitHeight

    UsersPageModel {
        id: page
        model: root.model
        view: root
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: "Users & access"
            subtitle: "Everyone who can sign in to " + UiExtras.appName() + " on this computer, and what they can do."
            Btn {
                objectName: "add-user"
                visible: page.canManage
                kind: "primary"
                iconName: "add"
                label: "Add user"
                press: () => page.addUser()
            }
        }

        Section {
            objectName: "users-section"
            Layout.fillWidth: true
            title: "Users"
            Repeater {
                model: page.users
                delegate: RecordTile {
                    id: tile
                    required property var modelData
                    readonly property bool choosable: page.canManage && !tile.modelData.owner
                    objectName: "user-" + modelData.id
                    title: modelData.name
                    subtitle: modelData.username
                    mono: true
                    leading: Component {
                        Rectangle {
                            implicitWidth: 32
                            implicitHeight: 32
                            radius: 16
                            color: Theme.amber
                            Text {
                                anchors.centerIn: parent
                                text: tile.modelData.initials
                                textFormat: Text.PlainText
                                color: Theme.navy
                                font.family: Theme.plex
                                font.pointSize: 12 * Theme.pt
                                font.weight: Font.Bold
                            }
                        }
                    }
                    Dropdown {
                        objectName: "user-role-" + tile.modelData.id
                        visible: tile.choosable
                        width: 150
                        Accessible.name: "Role of " + tile.modelData.name
                        items: page.roleItems
                        value: tile.modelData.role
                        change: chosen => page.setRole(tile.modelData.id, tile.modelData.username, chosen)
                    }
                    Pill {
                        objectName: "user-pill-" + tile.modelData.id
                        visible: !tile.choosable
                        anchors.verticalCenter: parent.verticalCenter
                        label: tile.modelData.roleLabel
                        tone: tile.modelData.owner ? "amber" : "blue"
                    }
                }
            }
        }

        Section {
            objectName: "roles-section"
            Layout.fillWidth: true
            title: "What each role can do"
            Item {
                implicitHeight: table.implicitHeight + 28
                ColumnLayout {
                    id: table
                    // The permission column is three times as wide as each role's.
                    readonly property real unit: width / 7
                    objectName: "roles-table"
                    x: 20
                    y: 14
                    width: parent.width - 40
                    spacing: 10
                    RowLayout {
                        spacing: 0
                        Item {
                            Layout.preferredWidth: table.unit * 3
                        }
                        Repeater {
                            model: page.roleLabels
                            delegate: Eyebrow {
                                required property string modelData
                                Layout.preferredWidth: table.unit
                                horizontalAlignment: Text.AlignHCenter
                                text: modelData
                            }
                        }
                    }
                    Repeater {
                        model: page.permissions
                        delegate: RowLayout {
                            id: permRow
                            required property var modelData
                            required property int index
                            objectName: "perm-" + index
                            spacing: 0
                            Text {
                                Layout.preferredWidth: table.unit * 3
                                horizontalAlignment: Text.AlignLeft
                                text: permRow.modelData.label
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                                elide: Text.ElideRight
                            }
                            Repeater {
                                model: permRow.modelData.grants
                                delegate: Item {
                                    required property bool modelData
                                    required property int index
                                    objectName: "grant-" + permRow.index + "-" + index
                                    Layout.preferredWidth: table.unit
                                    implicitHeight: 18
                                    Icon {
                                        anchors.centerIn: parent
                                        visible: parent.modelData
                                        name: "check"
                                        size: 16
                                        color: Theme.green
                                    }
                                    Muted {
                                        anchors.centerIn: parent
                                        visible: !parent.modelData
                                        text: "\u2014"
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
