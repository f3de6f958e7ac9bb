import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Companion

// This device: its name, the computer it is paired with and that computer's address, the appearance, and
// leaving the pairing at once.
Item {
    id: root
    property QtObject model: null
    objectName: "remote-settings"

    RemoteSettingsModel {
        id: settings
        model: root.model
    }

    component ValueRow: RowLayout {
        id: valueRow
        property string label: ""
        property string value: ""
        property bool mono: false
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 0
        Muted {
            Layout.preferredWidth: 130
            Layout.maximumWidth: 130
            size: 13
            text: valueRow.label
            maximumLineCount: 1
        }
        Text {
            objectName: "value"
            Layout.fillWidth: true
            text: valueRow.value
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: valueRow.mono ? Theme.plexMono : Theme.plex
            font.pointSize: (valueRow.mono ? 12.5 : 13) * Theme.pt
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentHeight: panel.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Panel {
            id: panel
            x: 16
            y: 16
            width: flick.width - 32
            ColumnLayout {
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    text: "This device"
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 0
                    ValueRow {
                        objectName: "remote-settings-name"
                        label: "Name"
                        value: settings.name
                    }
                    ValueRow {
                        objectName: "remote-settings-computer"
                        label: "Computer"
                        value: settings.computer
                    }
                    ValueRow {
                        objectName: "remote-settings-address"
                        label: "Address"
                        value: settings.address
                        mono: true
                    }
                }
                SwitchRow {
                    objectName: "remote-settings-dark"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    label: "Dark appearance"
                    value: settings.dark
                    change: function () { settings.toggleTheme() }
                }
                Btn {
                    objectName: "remote-settings-disconnect"
                    Layout.topMargin: 10
                    kind: "danger"
                    iconName: "logout"
                    label: "Disconnect this device"
                    press: function () { settings.disconnectDevice() }
                }
            }
        }
    }
}
