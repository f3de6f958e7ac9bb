import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One printer a search heard, tappable as a whole: how it is reached, its name and address, and the
// pills of its family.
Panel {
    id: root
    required property var tile
    property var press: null
    hInset: 16
    vInset: 12

    Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
    RowLayout {
        id: row
        width: parent.width
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: root.tile.icon
            size: 22
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: root.tile.key + "-name"
                Layout.fillWidth: true
                text: root.tile.name
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.Bold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Muted {
                objectName: root.tile.key + "-address"
                Layout.fillWidth: true
                text: root.tile.address
                size: 12
                horizontalAlignment: Text.AlignLeft
            }
            Flow {
                visible: root.tile.pills.length > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: root.tile.pills
                    Pill {
                        required property var modelData
                        required property int index
                        objectName: root.tile.key + "-pill-" + index
                        label: modelData.label
                        tone: modelData.tone
                    }
                }
            }
        }
        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: "printing_chevron"
            size: 18
            color: Theme.colors.inkMuted
            rotation: root.mirrored ? 180 : 0
        }
    }
        MouseArea {
            anchors.fill: parent
            onClicked: if (typeof root.press === "function") root.press()
        }
    }
}
