import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Admin

// The switches of the whole engine UI, the host's AI engine set-up, and the facts about the local data.
// Hosted elsewhere, only answering calls is left.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    objectName: "settings-page"
    implicitHeight: column.implicitHeight

    SettingsPageModel {
        id: page
        model: root.model
        view: root
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: page.hosted ? "General" : "Settings"
        }

        Text {
            objectName: "engine-heading"
            visible: !page.hosted
            Layout.fillWidth: true
            text: "AI engine"
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 17 * Theme.pt
            font.weight: Font.DemiBold
        }
        Slot {
            objectName: "engine-setup"
            visible: !page.hosted
            Layout.fillWidth: true
            key: "engine.setup"
            model: root.model
        }

        Grid {
            objectName: "settings-grid"
            Layout.fillWidth: true
            columns: page.hosted ? 1 : 2
            Panel {
                objectName: "switches-panel"
                ColumnLayout {
                    spacing: 8
                    Text {
                        objectName: "switches-heading"
                        Layout.fillWidth: true
                        text: page.hosted ? "Calls" : "General"
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.bricolage
                        font.pointSize: 16 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    SwitchRow {
                        objectName: "answer-calls"
                        Layout.fillWidth: true
                        label: "Answer calls with AI"
                        value: page.answering
                        change: on => page.setAnswering(on)
                    }
                    SwitchRow {
                        objectName: "show-all-features"
                        visible: !page.hosted
                        Layout.fillWidth: true
                        label: "Show all features"
                        value: page.advanced
                        change: on => page.setAdvanced(on)
                    }
                    SwitchRow {
                        objectName: "dark-appearance"
                        visible: !page.hosted
                        Layout.fillWidth: true
                        label: "Dark appearance"
                        value: page.dark
                        change: () => page.toggleTheme()
                    }
                }
            }
            Panel {
                objectName: "data-panel"
                visible: !page.hosted
                ColumnLayout {
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        text: "Data"
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.bricolage
                        font.pointSize: 16 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    KV {
                        objectName: "data-rows"
                        Layout.fillWidth: true
                        rows: page.dataRows
                    }
                    Btn {
                        objectName: "open-data-folder"
                        iconName: "open_in_new"
                        label: "Open data folder"
                        press: () => page.openDataFolder()
                    }
                }
            }
        }
    }
}
