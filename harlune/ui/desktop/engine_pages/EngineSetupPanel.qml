import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages
import Harlune.Desk.DesktopPages
import Harlune.Desk.AiEngines

// Where the assistant's thinking runs, and whether thinking, hearing and voice work on this computer.
ColumnLayout {
    id: root
    property QtObject model: null
    readonly property alias setup: setup
    objectName: "engine-setup-panel"
    spacing: 14

    EngineSetupModel {
        id: setup
        model: root.model
    }

    Panel {
        objectName: "engine-setup-checking"
        visible: setup.checking
        Layout.fillWidth: true
        RowLayout {
            spacing: 10
            Spinner {
                size: 14
            }
            Muted {
                text: "Checking this computer…"
            }
        }
    }

    Segmented {
        objectName: "engine-source"
        visible: !setup.checking
        Layout.alignment: Qt.AlignLeft
        Layout.maximumWidth: root.width
        value: setup.shownSource
        items: setup.sources
        change: key => setup.choose(key)
    }

    Loader {
        objectName: "engine-source-view"
        visible: !setup.checking
        active: !setup.checking
        Layout.fillWidth: true
        sourceComponent: setup.shownSource === "local" ? localView
                       : setup.shownSource === "cloud" ? cloudView
                       : setup.shownSource === "openai" ? serverView
                       : builtinView
    }

    Component {
        id: localView
        ColumnLayout {
            spacing: 14
            Panel {
                objectName: "computer-summary"
                Layout.fillWidth: true
                RowLayout {
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Eyebrow {
                            text: "This computer"
                        }
                        Text {
                            objectName: "computer-title"
                            Layout.fillWidth: true
                            text: setup.computerTitle
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Muted {
                            objectName: "computer-detail"
                            Layout.fillWidth: true
                            text: setup.computerDetail
                            maximumLineCount: 1
                        }
                    }
                    Pill {
                        objectName: "computer-grade"
                        visible: setup.grade !== ""
                        label: setup.grade
                        tone: setup.gradeTone
                    }
                }
            }
            SetupRows {
                Layout.fillWidth: true
                view: setup
                withThinking: true
            }
            Loader {
                objectName: "model-picker-slot"
                active: setup.pickerShown
                visible: active
                Layout.fillWidth: true
                sourceComponent: ModelPicker {
                    model: root.model
                }
            }
        }
    }

    Component {
        id: cloudView
        ColumnLayout {
            spacing: 14
            CloudPanel {
                Layout.fillWidth: true
                model: root.model
                onCancelled: setup.done()
                onDone: setup.done()
            }
            SetupRows {
                Layout.fillWidth: true
                view: setup
            }
        }
    }

    Component {
        id: serverView
        ColumnLayout {
            spacing: 14
            AiServerPanel {
                Layout.fillWidth: true
                model: root.model
                onCancelled: setup.done()
                onDone: setup.done()
            }
            SetupRows {
                Layout.fillWidth: true
                view: setup
            }
        }
    }

    Component {
        id: builtinView
        ColumnLayout {
            spacing: 14
            BuiltinPanel {
                Layout.fillWidth: true
                model: root.model
            }
            SetupRows {
                Layout.fillWidth: true
                view: setup
            }
        }
    }
}
