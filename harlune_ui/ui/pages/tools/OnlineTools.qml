import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Tools

// Whether an app's tools are on the internet for one audience, the address to give, and the switch.
Item {
    id: root
    property var engine: null
    property alias appId: row.appId
    property alias team: row.team
    property string copyLabel: "Copy"
    readonly property alias row: row
    implicitHeight: line.implicitHeight + 24

    OnlineToolsModel {
        id: row
        model: root.engine
        view: root
    }
    Component.onCompleted: row.load()

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.colors.lineColor
    }
    RowLayout {
        id: line
        y: 12
        width: root.width
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignTop
            name: row.online ? "public" : "public_off"
            color: row.online ? Theme.colors.greenInk : Theme.colors.ink
            size: 20
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                horizontalAlignment: Text.AlignLeft
                objectName: "online-title"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.DemiBold
            }
            RowLayout {
                Layout.fillWidth: true
                visible: row.online && row.address !== ""
                spacing: 4
                TextEdit {
                    objectName: "online-address"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    text: row.address
                    color: Theme.colors.ink
                    font.family: Theme.plexMono
                    font.pointSize: 12 * Theme.pt
                }
                ToolButton {
                    objectName: "online-copy"
                    icon.source: "image://hlicon/content_copy/" + Theme.colors.ink
                    icon.width: 16
                    icon.height: 16
                    Accessible.name: root.copyLabel
                    ToolTip.visible: hovered
                    ToolTip.text: root.copyLabel
                    onClicked: row.copyAddress()
                }
            }
            Muted {
                horizontalAlignment: Text.AlignLeft
                objectName: "online-detail"
                Layout.fillWidth: true
                visible: !(row.online && row.address !== "")
                size: 12
                text: row.detail
            }
        }
        Spinner {
            objectName: "online-busy"
            visible: row.busy
            size: 18
            stroke: 2
        }
        KitSwitch {
            objectName: row.switchKey
            visible: !row.busy
            enabled: row.loaded
            checked: row.online
            Accessible.name: row.title
            onToggled: {
                const wanted = checked
                // The switch shows the loaded state until the change is made.
                checked = Qt.binding(() => row.online)
                row.set(wanted)
            }
        }
    }
}
