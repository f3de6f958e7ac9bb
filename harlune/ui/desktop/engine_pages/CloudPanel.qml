import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages

// Connects the assistant's thinking to a cloud provider with the business's own key: the saved set-up's
// summary, or the form that tests the key by listing the account's models before "Use" saves it. The key
// field hands each edit to the view model; a saved key shows as dots without ever coming back to QML.
Panel {
    id: root
    property QtObject model: null
    // A panel's children are its content: the view model is held as a property instead.
    readonly property CloudPanelModel cloud: CloudPanelModel {
        model: root.model
        onCancelled: root.cancelled()
        onDone: root.done()
    }
    signal cancelled
    signal done
    objectName: "cloud-panel"

    ColumnLayout {
        spacing: 14

        RowLayout {
            objectName: "cloud-summary"
            visible: !root.cloud.editing && root.cloud.saved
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
                    objectName: "cloud-summary-title"
                    Layout.fillWidth: true
                    text: root.cloud.summaryTitle
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Muted {
                    objectName: "cloud-summary-text"
                    Layout.fillWidth: true
                    text: root.cloud.summaryText
                }
            }
            Btn {
                objectName: "cloud-change"
                small: true
                label: "Change"
                press: () => root.cloud.change()
            }
            Btn {
                objectName: "cloud-disconnect"
                small: true
                kind: "ghost"
                label: "Disconnect"
                press: () => root.cloud.disconnect()
            }
        }

        ColumnLayout {
            objectName: "cloud-form"
            visible: root.cloud.editing || !root.cloud.saved
            Layout.fillWidth: true
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: "Connect a cloud AI"
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Muted {
                    Layout.fillWidth: true
                    text: "Duz thinks with the provider you choose. Hearing and voice still run on this computer."
                }
            }
            Segmented {
                objectName: "cloud-providers"
                Layout.maximumWidth: root.availableWidth
                value: root.cloud.provider
                items: root.cloud.providers
                change: name => root.cloud.chooseProvider(name)
            }
            Field {
                Layout.fillWidth: true
                label: "API key"
                hint: root.cloud.keyHint
                PasswordField {
                    objectName: "cloud-api-key"
                    Layout.fillWidth: true
                    placeholderText: root.cloud.hasSavedKey ? "••••••••••••" : ""
                    onTextEdited: root.cloud.setApiKey(text)
                    submit: () => root.cloud.test()
                }
            }
            RowLayout {
                visible: root.cloud.azure
                Layout.fillWidth: true
                spacing: 12
                Field {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Endpoint"
                    hint: "https://your-resource.openai.azure.com"
                    TextInputField {
                        objectName: "cloud-endpoint"
                        Layout.fillWidth: true
                        text: root.cloud.endpoint
                        onTextEdited: root.cloud.setEndpoint(text)
                    }
                }
                Field {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Deployment name"
                    hint: "gpt-4o-mini"
                    TextInputField {
                        objectName: "cloud-deployment"
                        Layout.fillWidth: true
                        text: root.cloud.deployment
                        onTextEdited: root.cloud.setDeployment(text)
                    }
                }
            }
            Field {
                visible: root.cloud.modelFieldShown
                Layout.fillWidth: true
                label: "Model"
                Dropdown {
                    objectName: "cloud-model"
                    Layout.fillWidth: true
                    value: root.cloud.chosenModel
                    items: root.cloud.modelItems
                    change: id => root.cloud.chooseModel(id)
                }
            }
            Text {
                objectName: "cloud-message"
                visible: root.cloud.message !== ""
                Layout.fillWidth: true
                text: root.cloud.message
                textFormat: Text.PlainText
                color: root.cloud.ok ? "#2BB673" : "#E5484D"
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Btn {
                    objectName: "cloud-test"
                    iconName: "bolt"
                    label: root.cloud.testing ? "Testing…" : "Test"
                    press: root.cloud.testing ? null : () => root.cloud.test()
                }
                Btn {
                    objectName: "cloud-use"
                    kind: "primary"
                    label: "Use"
                    press: root.cloud.ok ? () => root.cloud.use() : null
                }
                Item {
                    Layout.fillWidth: true
                }
                Btn {
                    objectName: "cloud-cancel"
                    kind: "ghost"
                    label: "Cancel"
                    press: () => root.cloud.cancel()
                }
            }
        }
    }
}
