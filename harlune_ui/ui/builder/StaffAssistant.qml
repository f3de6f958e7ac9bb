import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Builder

// vm.words.staffTitle: what each staff member may ask the assistant about, table by table.
Rectangle {
    id: root
    property QtObject model: null
    property int appId: 0
    readonly property StaffAssistantModel staff: vm
    visible: vm.shown
    implicitHeight: vm.shown ? column.implicitHeight + 24 : 0
    radius: 6
    color: "transparent"
    border.width: 1
    border.color: Theme.colors.lineColor

    StaffAssistantModel {
        id: vm
        model: root.model
        appId: root.appId
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8
        RowLayout {
            spacing: 8
            Icon {
                name: "groups"
                size: 18
            }
            Text {
                Layout.fillWidth: true
                text: vm.words.staffTitle
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Pill {
                objectName: "staff-count"
                label: vm.pill
                tone: vm.pillTone
            }
        }
        Muted {
            Layout.fillWidth: true
            size: 12
            wrapMode: Text.Wrap
            text: vm.words.staffNote
        }
        Repeater {
            model: vm.everyone
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                Icon {
                    name: "check_circle"
                    size: 16
                    color: Theme.blue
                }
                Text {
                    Layout.fillWidth: true
                    text: modelData.name
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Pill {
                    label: modelData.pill
                    tone: "blue"
                }
            }
        }
        Repeater {
            model: vm.people
            delegate: Rectangle {
                id: entry
                required property var modelData
                objectName: "staff-" + modelData.key
                Layout.fillWidth: true
                implicitHeight: body.implicitHeight + 16
                radius: 6
                color: Theme.colors.pageBg
                ColumnLayout {
                    id: body
                    x: 10
                    y: 8
                    width: entry.width - 20
                    spacing: 6
                    MouseArea {
                        objectName: "staff-head-" + entry.modelData.key
                        Layout.fillWidth: true
                        implicitHeight: head.implicitHeight
                        onClicked: vm.toggle(entry.modelData.key)
                        RowLayout {
                            id: head
                            width: parent.width
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    text: entry.modelData.name
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 13 * Theme.pt
                                    font.weight: Font.DemiBold
                                }
                                Muted {
                                    objectName: "staff-line-" + entry.modelData.key
                                    Layout.fillWidth: true
                                    size: 11.5
                                    wrapMode: Text.Wrap
                                    text: entry.modelData.line
                                }
                            }
                            Spinner {
                                visible: entry.modelData.saving
                                size: 14
                            }
                            Icon {
                                name: "expand"
                                size: 16
                                rotation: entry.modelData.open ? 180 : 0
                            }
                        }
                    }
                    Repeater {
                        model: entry.modelData.open ? entry.modelData.rows : []
                        delegate: RowLayout {
                            id: tableRow
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                Layout.preferredWidth: 150
                                text: tableRow.modelData.title
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 12.5 * Theme.pt
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Repeater {
                                model: [{ value: "", label: vm.words.no }, { value: "see", label: vm.words.canAsk },
                                    { value: "change", label: vm.words.canChange }]
                                delegate: Btn {
                                    required property var modelData
                                    objectName: "staff-" + entry.modelData.key + "-" + tableRow.modelData.id + "-" + (modelData.value === "" ? "no" : modelData.value)
                                    small: true
                                    kind: tableRow.modelData.value === modelData.value ? "primary" : "normal"
                                    Accessible.checked: tableRow.modelData.value === modelData.value
                                    label: modelData.label
                                    press: vm.saving ? null : () => vm.choose(entry.modelData.key, tableRow.modelData.id, modelData.value)
                                }
                            }
                        }
                    }
                    Btn {
                        objectName: "staff-usual-" + entry.modelData.key
                        visible: entry.modelData.open && entry.modelData.custom
                        kind: "ghost"
                        small: true
                        label: vm.words.backToUsual
                        press: vm.saving ? null : () => vm.backToUsual(entry.modelData.key)
                    }
                }
            }
        }
        Muted {
            objectName: "staff-nobody"
            visible: vm.nobodyElse
            Layout.fillWidth: true
            size: 12
            wrapMode: Text.Wrap
            text: vm.words.nobodyElse
        }
    }
}
