import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages

// The models Ollama holds in memory, in its order, each with "Unload".
Section {
    id: root
    property QtObject page: null
    objectName: "models-loaded"
    title: "Loaded now"
    trailing: Component {
        Muted {
            objectName: "models-loaded-total"
            mono: true
            text: root.page.loadedTotal
        }
    }
    EmptyState {
        objectName: "models-loaded-empty"
        visible: root.page.loadedModels.length === 0
        icon: "memory"
        title: "No model in memory"
        text: "Load one below. Talk to Duz loads the chosen model automatically."
    }
    Repeater {
        model: root.page.loadedModels
        // A row of the kit's tile shape: the initial, the name with its pill, the size and "Unload".
        Item {
            id: tile
            required property var modelData
            required property int index
            objectName: "loaded-" + modelData.name
            implicitHeight: row.implicitHeight + 28 + (last ? 0 : 1)
            readonly property bool last: index === root.page.loadedModels.length - 1
            RowLayout {
                id: row
                x: 20
                y: 14
                width: parent.width - 40
                spacing: 12
                LogoBox {
                    Text {
                        anchors.centerIn: parent
                        text: tile.modelData.initial
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 15 * Theme.pt
                        font.weight: Font.Bold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    RowLayout {
                        spacing: 8
                        Text {
                            objectName: "loaded-name"
                            Layout.maximumWidth: 420
                            text: tile.modelData.name
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Pill {
                            objectName: "loaded-used-for-calls"
                            visible: tile.modelData.chosen
                            label: "Used for calls"
                            tone: "amber"
                        }
                    }
                    Muted {
                        objectName: "loaded-detail"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        mono: true
                        text: tile.modelData.detail
                    }
                }
                Btn {
                    objectName: "loaded-unload-" + tile.modelData.name
                    iconName: "stop"
                    small: true
                    label: tile.modelData.unloadLabel
                    enabled: !tile.modelData.busy
                    press: () => root.page.unload(tile.modelData.name)
                }
            }
            Rectangle {
                visible: !tile.last
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.colors.lineColor
            }
        }
    }
}
