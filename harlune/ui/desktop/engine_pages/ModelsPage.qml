import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages
import Harlune.Desk.EngineKit
import Harlune.Desk.EnginePages

// The language models page: engines, the models in memory and the catalogue. The list makes only the rows
// in sight, and a download's progress re-draws its own row alone.
Item {
    id: root
    property QtObject model: null
    readonly property alias page: vm
    objectName: "models-page"

    ModelsPageModel {
        id: vm
        model: root.model
    }

    ListView {
        id: list
        objectName: "models-list"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: vm.ollamaRunning ? vm.rows : null
        header: Item {
            width: list.width
            implicitHeight: head.implicitHeight + 24
            ColumnLayout {
                id: head
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 18
                PageHead {
                    Layout.fillWidth: true
                    title: "Language models"
                    subtitle: "The engine runs models; the model does the thinking. Sizes are checked against this computer."
                    Btn {
                        objectName: "models-refresh"
                        iconName: "refresh"
                        label: "Refresh"
                        press: () => vm.refresh()
                    }
                }
                Eyebrow {
                    text: "Engine"
                }
                Grid {
                    objectName: "models-engines"
                    Layout.fillWidth: true
                    columns: 4
                    Repeater {
                        model: vm.engines
                        EnginePanel {
                            required property var modelData
                            engine: modelData
                            page: vm
                        }
                    }
                }
                LoadedNow {
                    Layout.fillWidth: true
                    page: vm
                }
                Section {
                    objectName: "models-section"
                    Layout.fillWidth: true
                    title: "Models"
                    trailing: Component {
                        Segmented {
                            objectName: "models-filter"
                            value: vm.filter
                            items: vm.filters
                            change: key => vm.setFilter(key)
                        }
                    }
                    EmptyState {
                        objectName: "models-ollama-off"
                        visible: !vm.ollamaRunning
                        icon: "power_off"
                        title: "Ollama isn’t running"
                        text: "Start it above to download and load models."
                    }
                }
            }
        }
        delegate: ModelRowView {
            x: 24
            width: list.width - 48
            page: vm
            last: index === list.count - 1
        }
        footer: Item {
            width: list.width
            height: 24
        }
    }
}
