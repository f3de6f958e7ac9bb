import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.DesktopPages
import Harlune.Desk.EngineKit

// One model of the picker: its radio mark, name, size, note, download or use, and its fit.
Item {
    id: root
    property var row: ({})
    readonly property bool stacked: Kit.stacks(root.width, 520)
    signal download
    signal choose
    objectName: "picker-row-" + root.row.id
    implicitHeight: layout.implicitHeight + 24

    MouseArea {
        objectName: "picker-tap"
        anchors.fill: parent
        enabled: root.row.downloaded && !root.row.inUse
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.choose()
    }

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
            Rectangle {
                objectName: "picker-radio"
                readonly property bool filled: root.row.inUse === true
                implicitWidth: 20
                implicitHeight: 20
                radius: 10
                color: filled ? Theme.green : "transparent"
                border.width: filled ? 0 : 2
                border.color: Theme.colors.inkMuted
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "picker-name"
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
                        objectName: "picker-size"
                        text: root.row.sizeText
                        color: Theme.colors.inkMuted
                        size: 12
                    }
                    Pill {
                        objectName: "picker-note"
                        visible: root.row.note !== ""
                        Layout.maximumWidth: 220
                        label: root.row.note
                        tone: root.row.noteTone
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                Meter {
                    objectName: "picker-meter"
                    visible: root.row.pulling
                    Layout.fillWidth: true
                    Layout.maximumWidth: 320
                    fill: Theme.amber
                    value: root.row.progress
                }
                Muted {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "picker-status"
                    visible: !root.row.pulling
                    Layout.fillWidth: true
                    text: root.row.status
                    maximumLineCount: 1
                }
            }
        }
        RowLayout {
            Layout.alignment: root.stacked ? Qt.AlignLeft : Qt.AlignRight
            spacing: 8
            FitPill {
                fit: root.row.fit
            }
            Btn {
                objectName: "picker-download"
                visible: !root.row.downloaded
                iconName: "download"
                small: true
                kind: root.row.best ? "primary" : "normal"
                label: root.row.downloadLabel
                Accessible.name: "Download " + root.row.name
                press: root.row.pulling ? null : () => root.download()
            }
            Btn {
                objectName: "picker-use"
                visible: root.row.downloaded && !root.row.inUse
                small: true
                label: "Use"
                press: () => root.choose()
            }
        }
    }

    Rectangle {
        visible: !root.row.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: 1
        height: 1
        color: Theme.colors.lineColor
    }
}
