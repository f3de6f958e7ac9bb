import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One printer of the business: name and paper, how it is reached, what it prints, and its buttons.
Panel {
    id: root
    required property var row
    required property var pageModel

    ColumnLayout {
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Icon { name: root.row.icon; size: 20 }
            Text {
                objectName: root.row.key + "-name"
                Layout.fillWidth: true
                text: root.row.name
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14.5 * Theme.pt
                font.weight: Font.Bold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Pill { objectName: root.row.key + "-paper"; label: root.row.paper; tone: "neutral" }
        }
        Muted {
            objectName: root.row.key + "-line"
            Layout.fillWidth: true
            text: root.row.line
            size: 12.5
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            objectName: root.row.key + "-details"
            Layout.fillWidth: true
            text: root.row.details
            size: 12.5
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: root.row.key + "-keep-open"
            visible: root.row.keepOpen !== ""
            Layout.fillWidth: true
            text: root.row.keepOpen
            color: Theme.colors.amberInk
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8
            Btn {
                objectName: root.row.test.key
                visible: root.row.test.shown
                small: true
                iconName: "printing_printer"
                label: root.row.test.label
                press: root.row.test.enabled ? (() => root.pageModel.test(root.row.id)) : null
            }
            Btn {
                objectName: root.row.edit.key
                visible: root.row.edit.shown
                small: true
                label: root.row.edit.label
                press: root.row.edit.enabled ? (() => root.pageModel.settings(root.row.id)) : null
            }
            Btn {
                objectName: root.row.remove.key
                visible: root.row.remove.shown
                small: true
                label: root.row.remove.label
                press: root.row.remove.enabled ? (() => root.pageModel.remove(root.row.id)) : null
            }
        }
    }
}
