import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EngineKit
import Harlune.Desk.AiEngines

// The built-in engine: its state with install, start and stop, and the models it can run.
ColumnLayout {
    id: root
    objectName: "builtin-panel"
    property QtObject model: null
    spacing: 0

    BuiltinPanelModel {
        id: builtin
        model: root.model
    }

    Panel {
        Layout.fillWidth: true
        RowLayout {
            spacing: 0
            Lamp {
                objectName: "builtin-lamp"
                lampState: builtin.lampState
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                Layout.leftMargin: 10
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "builtin-status-title"
                    Layout.fillWidth: true
                    text: builtin.title
                    textFormat: Text.PlainText
                    // Set, so that right-to-left turns it round.
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Muted {
                    objectName: "builtin-status-detail"
                    Layout.fillWidth: true
                    visible: builtin.detail !== ""
                    text: builtin.detail
                    horizontalAlignment: Text.AlignLeft
                    maximumLineCount: 3
                }
            }
            Btn {
                objectName: "builtin-install"
                visible: builtin.showInstall
                Layout.leftMargin: 8
                small: true
                kind: "primary"
                iconName: "download"
                label: builtin.installing ? "Installing…" : "Install"
                press: builtin.installing ? null : () => builtin.install()
            }
            Btn {
                objectName: "builtin-start"
                visible: builtin.showStart
                Layout.leftMargin: 8
                small: true
                kind: "primary"
                label: builtin.starting ? "Starting…" : "Start"
                press: builtin.starting ? null : () => builtin.start()
            }
            Btn {
                objectName: "builtin-stop"
                visible: builtin.showStop
                Layout.leftMargin: 8
                small: true
                label: "Stop"
                press: () => builtin.stop()
            }
        }
    }

    Section {
        Layout.fillWidth: true
        Layout.topMargin: 12
        title: "Choose the model"
        trailing: builtin.fitsHere === "" ? null : fitsHere

        Repeater {
            model: builtin.rows
            BuiltinModelRow {
                panel: builtin
            }
        }

        ColumnLayout {
            spacing: 0
            Field {
                objectName: "builtin-link-field"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 14
                label: "Another model from Hugging Face"
                hint: "Paste the link to a .gguf file (Q4_K_M is a good size)."
                RowLayout {
                    spacing: 8
                    TextInputField {
                        objectName: "builtin-link-input"
                        Layout.fillWidth: true
                        text: builtin.linkText
                        placeholderText: builtin.linkPlaceholder
                        onTextEdited: builtin.setLinkText(text)
                    }
                    Btn {
                        objectName: "builtin-link-download"
                        iconName: "download"
                        label: "Download"
                        press: () => builtin.downloadLink()
                    }
                }
            }
            Meter {
                objectName: "builtin-link-meter"
                visible: builtin.linkDownloading
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 8
                fill: Theme.amber
                value: builtin.linkFraction
            }
            Field {
                objectName: "builtin-ollama-field"
                visible: builtin.ollamaItems.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 14
                label: "Or use a model already downloaded with Ollama"
                hint: "Uses Ollama’s copy of the file: no second download, and Ollama doesn’t need to run."
                RowLayout {
                    spacing: 8
                    Dropdown {
                        objectName: "builtin-ollama-choice"
                        Layout.fillWidth: true
                        items: builtin.ollamaItems
                        value: builtin.ollamaShown
                        change: name => builtin.chooseOllama(name)
                    }
                    Btn {
                        objectName: "builtin-ollama-use"
                        label: "Use"
                        press: () => builtin.useOllama()
                    }
                }
            }
            Item {
                implicitHeight: 16
            }
        }
    }

    Column {
        objectName: "builtin-log"
        readonly property string text: builtin.logText
        visible: text !== ""
        Layout.fillWidth: true
        Layout.topMargin: 8
        // One line each, cut at the panel's edge: server command lines are long.
        Repeater {
            model: parent.text === "" ? [] : parent.text.split("\n")
            Mono {
                required property string modelData
                width: parent.width
                size: 11.5
                text: modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    Component {
        id: fitsHere
        Muted {
            objectName: "builtin-fits-here"
            mono: true
            text: builtin.fitsHere
            wrapMode: Text.NoWrap
        }
    }
}
