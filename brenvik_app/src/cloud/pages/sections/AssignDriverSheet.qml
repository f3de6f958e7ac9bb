import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// Picks the driver of a delivery: nobody or one of the board's drivers, those on duty marked.
Popup {
    id: root
    property var home: null
    readonly property var sheet: root.home ? root.home.driverSheet : ({})
    objectName: "assign-driver-sheet"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    visible: root.sheet.open === true
    width: parent ? Math.min(parent.width, 640) : 640
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 16
    onClosed: if (root.sheet.open === true) root.home.dismissDriverSheet()
    background: Rectangle {
        color: Theme.colors.surface
        radius: 16
    }

    Component {
        id: tick
        Icon { name: "check" }
    }

    contentItem: ColumnLayout {
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: root.sheet.title || ""
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(17)
        }
        Repeater {
            model: root.sheet.drivers || []
            Tile {
                id: choice
                required property var modelData
                Layout.fillWidth: true
                objectName: choice.modelData.key
                title: choice.modelData.name
                subtitle: choice.modelData.note
                trailing: choice.modelData.current === true ? tick : null
                tap: function() { root.home.chooseDriver(choice.modelData.id) }
            }
        }
        Btn {
            objectName: "assign-driver-cancel"
            kind: "ghost"
            label: root.sheet.cancel || ""
            press: function() { root.home.dismissDriverSheet() }
        }
    }
}
