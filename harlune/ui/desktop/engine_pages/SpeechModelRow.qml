import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages

// One hearing model or voice: its icon, name and size, its note or download progress, and download, use or
// the "In use" pill.
Item {
    id: root
    property var row: ({})
    property bool voice: false
    readonly property bool stacked: Kit.stacks(root.width, 520)
    signal download
    signal use
    objectName: "speech-row-" + root.row.id
    implicitHeight: layout.implicitHeight + 24

    GridLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        columns: root.stacked ? 1 : 2
        columnSpacing: 12
        rowSpacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            LogoBox {
                objectName: "speech-icon"
                icon: root.voice ? "record_voice_over" : "hearing"
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "speech-name"
                        Layout.fillWidth: implicitWidth > width
                        Layout.maximumWidth: implicitWidth
                        text: root.row.name
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Mono {
                        objectName: "speech-size"
                        text: root.row.sizeText
                        color: Theme.colors.inkMuted
                        size: 12
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                Meter {
                    objectName: "speech-meter"
                    visible: root.row.downloading
                    Layout.fillWidth: true
                    Layout.maximumWidth: 320
                    fill: Theme.amber
                    value: root.row.progress
                }
                Muted {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "speech-note"
                    visible: !root.row.downloading
                    Layout.fillWidth: true
                    text: root.row.note
                    maximumLineCount: 2
                }
            }
        }
        RowLayout {
            Layout.alignment: root.stacked ? Qt.AlignLeft : Qt.AlignRight
            spacing: 8
            Pill {
                objectName: "speech-in-use"
                visible: root.row.inUse
                label: "In use"
                tone: "amber"
            }
            Btn {
                objectName: "speech-use"
                visible: root.row.downloaded && !root.row.inUse
                small: true
                label: "Use"
                Accessible.name: "Use " + root.row.name
                press: () => root.use()
            }
            Btn {
                objectName: "speech-download"
                visible: !root.row.downloaded
                small: true
                iconName: "download"
                label: root.row.downloadLabel
                Accessible.name: "Download " + root.row.name
                press: root.row.downloading ? null : () => root.download()
            }
        }
    }

    Rectangle {
        visible: !root.row.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
