import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// The business's device accounts: shared devices and self-service kiosks, each kind with its "Add" button,
// every device with its online dot, last-seen line and menu. Shows nothing when the service offers the
// business no device accounts.
Panel {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // Milliseconds between reloads; the devices screen gives 15 s.
    property int refreshEvery: 15000
    readonly property DeviceAccountsPanelState model: DeviceAccountsPanelState {
        id: panel
        refreshEvery: root.refreshEvery
        wording: root.wording
        session: root.session
    }
    objectName: "devices-accounts"
    visible: !panel.hidden

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 10

        Text {
            objectName: "devices-error"
            visible: panel.error !== ""
            Layout.fillWidth: true
            text: panel.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        ProgressBar {
            objectName: "devices-loading"
            visible: !panel.loaded && panel.error === ""
            Layout.fillWidth: true
            indeterminate: true
        }
        Repeater {
            model: panel.sections
            delegate: ColumnLayout {
                id: section
                required property var modelData
                objectName: "devices-" + section.modelData.kind
                Layout.fillWidth: true
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: section.modelData.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.bricolage
                        font.pointSize: 15 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Btn {
                        objectName: section.modelData.addKey
                        kind: "ghost"
                        small: true
                        iconName: "add"
                        label: panel.words.add
                        enabled: !panel.busy
                        press: () => panel.add(section.modelData.kind, root)
                    }
                }
                Muted {
                    objectName: "devices-none-" + section.modelData.kind
                    visible: section.modelData.rows.length === 0
                    Layout.fillWidth: true
                    text: section.modelData.none
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Column {
                    id: list
                    Layout.fillWidth: true
                    Repeater {
                        model: section.modelData.rows
                        delegate: DeviceAccountRow {
                            required property var modelData
                            required property int index
                            width: list.width
                            accounts: panel
                            context: root
                            row: modelData
                            name: section.modelData.kind + "-" + index
                            last: index === section.modelData.rows.length - 1
                        }
                    }
                }
            }
        }
    }
}
