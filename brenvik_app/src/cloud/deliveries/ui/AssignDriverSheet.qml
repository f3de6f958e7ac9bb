import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// The sheet in which a delivery is given to a driver: the heading, the board's notes, the duty notes, one
// row per driver and, while the delivery has a driver, "Take it back (nobody)". Everything shown is the
// state's; a choice closes the sheet with the driver's id ("" for nobody) through the host's `hubSheet`.
Item {
    id: root
    objectName: "assign-driver-sheet"
    property AssignDriverSheetState sheet: null
    // Given by the page host's sheet frame: close(result) closes the sheet with that result.
    property var hubSheet: null
    implicitHeight: column.implicitHeight + 24

    Connections {
        target: root.sheet
        function onChosen(driverId) {
            if (root.hubSheet)
                root.hubSheet.close(driverId)
        }
    }

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    ColumnLayout {
        id: column
        y: 12
        width: root.width
        spacing: 10

        Text {
            objectName: "assign-heading"
            Layout.fillWidth: true
            text: root.sheet ? root.sheet.heading : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 16 * Theme.pt
            font.weight: Font.Bold
        }
        Repeater {
            model: root.sheet ? root.sheet.noteLines : []
            delegate: Line {
                required property string modelData
                required property int index
                objectName: "assign-note-" + index
                text: modelData
            }
        }
        Line {
            objectName: "assign-suggest-note"
            visible: text !== ""
            text: root.sheet ? root.sheet.suggestNote : ""
        }
        Line {
            objectName: "assign-duty-note"
            visible: text !== ""
            text: root.sheet ? root.sheet.dutyNote : ""
            color: Theme.colors.amberInk
        }
        Repeater {
            model: root.sheet ? root.sheet.rows : []
            delegate: Rectangle {
                id: row
                required property var modelData
                objectName: "assign-to-" + modelData.id
                readonly property bool tappable: modelData.tappable
                Layout.fillWidth: true
                implicitHeight: rowLine.implicitHeight + 16
                radius: 8
                color: tapArea.pressed ? Theme.colors.pageBg : "transparent"
                enabled: row.tappable
                opacity: row.tappable ? 1 : 0.55
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name

                RowLayout {
                    id: rowLine
                    x: 8
                    width: parent.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 14
                        height: 14
                        radius: 7
                        color: row.modelData.colour
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "assign-name-" + row.modelData.id
                            Layout.fillWidth: true
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Muted {
                            objectName: "assign-status-" + row.modelData.id
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: row.modelData.status
                            size: 12.5
                        }
                    }
                    Icon {
                        objectName: "assign-current-" + row.modelData.id
                        visible: row.modelData.current
                        name: "check"
                        size: 20
                        color: Theme.green
                    }
                }
                MouseArea {
                    id: tapArea
                    anchors.fill: parent
                    enabled: row.tappable
                    onClicked: root.sheet.choose(row.modelData.id)
                }
            }
        }
        Rectangle {
            id: takeBack
            objectName: "assign-to-none"
            visible: root.sheet ? root.sheet.takeBackShown : false
            Layout.fillWidth: true
            implicitHeight: takeBackLine.implicitHeight + 16
            radius: 8
            color: takeBackArea.pressed ? Theme.colors.pageBg : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: takeBackText.text
            RowLayout {
                id: takeBackLine
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Icon {
                    name: "undo"
                    size: 18
                    color: Theme.colors.inkMuted
                }
                Text {
                    id: takeBackText
                    Layout.fillWidth: true
                    text: root.sheet ? root.sheet.words.takeBack : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14.5 * Theme.pt
                }
            }
            MouseArea {
                id: takeBackArea
                anchors.fill: parent
                onClicked: root.sheet.choose("")
            }
        }
    }
}
