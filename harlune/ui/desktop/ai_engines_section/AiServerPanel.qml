import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.AiEngines

// Connects the assistant to the owner's own OpenAI-compatible server: the saved server's summary, or the
// form that tests the server (its model list, then a one-line prompt) before "Use" saves it. The key field
// hands each edit to the view model; a saved key shows as dots without ever coming back to QML.
Panel {
    id: root
    property QtObject model: null
    // A property, not a child: a Panel's children become its content item.
    readonly property AiServerPanelModel server: AiServerPanelModel {
        model: root.model
        onCancelled: root.cancelled()
        onDone: root.done()
    }
    signal cancelled
    signal done
    objectName: "ai-server-panel"

    ColumnLayout {
        spacing: 0

        RowLayout {
            objectName: "ai-server-summary"
            visible: !server.editing && server.saved
            Layout.fillWidth: true
            spacing: 10
            Lamp {
                lampState: "on"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 6
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    objectName: "ai-server-summary-title"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: server.summaryTitle
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Muted {
                    objectName: "ai-server-summary-text"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    size: 12.5
                    maximumLineCount: 3
                    text: server.summaryText
                }
            }
            Btn {
                objectName: "ai-server-change"
                small: true
                label: "Change"
                press: () => server.change()
            }
            Btn {
                objectName: "ai-server-disconnect"
                small: true
                kind: "ghost"
                label: "Disconnect"
                press: () => server.disconnect()
            }
        }

        ColumnLayout {
            objectName: "ai-server-form"
            visible: server.editing || !server.saved
            Layout.fillWidth: true
            spacing: 0

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: "Connect your own AI server"
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 17 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Muted {
                Layout.fillWidth: true
                Layout.topMargin: 4
                horizontalAlignment: Text.AlignLeft
                size: 12.5
                text: "Any program that speaks OpenAI’s format, on this computer or your network. Hearing and voice still run here."
            }
            Flow {
                objectName: "ai-server-kinds"
                Layout.fillWidth: true
                Layout.topMargin: 14
                spacing: 8
                Repeater {
                    model: server.kinds
                    ServerKindChip {
                        required property var modelData
                        objectName: "ai-server-kind-" + modelData.value
                        label: modelData.label
                        selected: server.kind === modelData.value
                        choose: () => server.chooseKind(modelData.value)
                    }
                }
            }
            Grid {
                Layout.fillWidth: true
                Layout.topMargin: 14
                Field {
                    label: "Address"
                    hint: "Ends in /v1 (added if missing)."
                    TextInputField {
                        objectName: "ai-server-address"
                        Layout.fillWidth: true
                        text: server.address
                        placeholderText: server.addressPlaceholder
                        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
                        onTextEdited: server.setAddress(text)
                    }
                }
                Field {
                    label: "API key (if it needs one)"
                    PasswordField {
                        objectName: "ai-server-api-key"
                        Layout.fillWidth: true
                        placeholderText: server.hasSavedKey ? "••••••••••••" : ""
                        onTextEdited: server.setApiKey(text)
                    }
                }
            }
            Field {
                objectName: "ai-server-model-choice"
                visible: server.listedCount >= 2
                Layout.fillWidth: true
                Layout.topMargin: 12
                label: "Model"
                Dropdown {
                    objectName: "ai-server-model-list"
                    Layout.fillWidth: true
                    value: server.shownModel
                    items: server.modelItems
                    change: name => server.chooseModel(name)
                }
            }
            Muted {
                objectName: "ai-server-one-model"
                visible: server.listedCount === 1
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                Layout.topMargin: 12
                size: 12.5
                maximumLineCount: 1
                text: server.oneModelLine
            }
            Field {
                visible: server.listedCount === 0
                Layout.fillWidth: true
                Layout.topMargin: 12
                label: "Model"
                hint: "Press Test to list the server’s models, or type its name."
                TextInputField {
                    objectName: "ai-server-model"
                    Layout.fillWidth: true
                    text: server.modelText
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onTextEdited: server.setModelText(text)
                }
            }
            SwitchRow {
                objectName: "ai-server-no-thinking"
                Layout.fillWidth: true
                Layout.topMargin: 6
                label: "Answer without thinking out loud first (faster, for Qwen3 and similar)"
                value: server.disableThinking
                change: on => server.setDisableThinking(on)
            }
            Text {
                objectName: "ai-server-message"
                visible: server.message !== ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                Layout.topMargin: 10
                text: server.message
                textFormat: Text.PlainText
                color: server.ok ? "#2BB673" : "#E5484D"
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 8
                Btn {
                    objectName: "ai-server-test"
                    iconName: "bolt"
                    label: server.testing ? "Testing…" : "Test"
                    press: server.testing ? null : () => server.test()
                }
                Btn {
                    objectName: "ai-server-use"
                    kind: "primary"
                    label: "Use"
                    press: server.ok ? () => server.use() : null
                }
                Item {
                    Layout.fillWidth: true
                }
                Btn {
                    objectName: "ai-server-cancel"
                    kind: "ghost"
                    label: "Cancel"
                    press: () => server.cancel()
                }
            }
        }
    }
}
