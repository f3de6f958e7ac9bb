import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Adds or edits an MCP server reached by URL or started as a local command. The fields and the save live in
// `dialog` (McpDialogModel); the dialog closes once the row is stored.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property var dialog: null
    objectName: "mcp-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(560, (parent ? parent.width : 608) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 720) - 48)
    padding: 24

    onClosed: if (root.reply) root.reply.give(true)

    Connections {
        target: root.dialog
        function onFinished() { root.close() }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }

    contentItem: ScrollView {
        id: scroll
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        contentWidth: availableWidth
        implicitHeight: form.implicitHeight
        clip: true

        ColumnLayout {
            id: form
            width: scroll.availableWidth
            spacing: 14

            Text {
                objectName: "mcp-title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.dialog ? root.dialog.title : ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(22)
                wrapMode: Text.Wrap
            }
            Field {
                Layout.fillWidth: true
                label: "Name"
                TextInputField {
                    id: nameField
                    objectName: "mcp-name"
                    focus: true
                    placeholderText: "e.g. Weighing system"
                    Accessible.name: "Name"
                    text: root.dialog ? root.dialog.name.text : ""
                    onTextEdited: root.dialog.name.text = text
                }
            }
            Segmented {
                objectName: "mcp-kind"
                visible: root.dialog && root.dialog.kindItems.length > 1
                items: root.dialog ? root.dialog.kindItems : []
                value: root.dialog ? root.dialog.kind : "http"
                change: value => root.dialog.kind = value
            }
            Field {
                Layout.fillWidth: true
                label: root.dialog ? root.dialog.targetLabel : ""
                hint: root.dialog ? root.dialog.targetHelp : ""
                TextInputField {
                    objectName: "mcp-target"
                    placeholderText: root.dialog ? root.dialog.targetHint : ""
                    Accessible.name: root.dialog ? root.dialog.targetLabel : ""
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    text: root.dialog ? root.dialog.target.text : ""
                    onTextEdited: root.dialog.target.text = text
                }
            }
            Field {
                Layout.fillWidth: true
                visible: root.dialog && root.dialog.kind === "http"
                label: "Sign-in"
                Dropdown {
                    objectName: "mcp-auth"
                    Accessible.name: "Sign-in"
                    items: root.dialog ? root.dialog.authItems : []
                    value: root.dialog ? root.dialog.auth : "auto"
                    change: value => root.dialog.auth = value
                }
            }
            Grid {
                Layout.fillWidth: true
                visible: root.dialog && root.dialog.kind === "http" && root.dialog.auth === "token"
                columns: 2
                Field {
                    label: "Header"
                    TextInputField {
                        objectName: "mcp-header"
                        Accessible.name: "Header"
                        text: root.dialog ? root.dialog.header.text : ""
                        onTextEdited: root.dialog.header.text = text
                    }
                }
                Field {
                    label: "Value"
                    hint: root.dialog ? root.dialog.valueHelp : ""
                    PasswordField {
                        objectName: "mcp-value"
                        Accessible.name: "Value"
                        placeholderText: "Bearer sk-live-4f2a…"
                        controller: root.dialog ? root.dialog.value : null
                    }
                }
            }
            Field {
                Layout.fillWidth: true
                visible: root.dialog && root.dialog.kind === "stdio"
                label: "Environment variables (optional)"
                hint: "One per line, e.g. API_KEY=sk-123"
                ScrollView {
                    implicitHeight: Math.min(envArea.implicitHeight, envArea.topPadding + envArea.bottomPadding
                                             + 3 * envMetrics.lineSpacing)
                    TextArea {
                        id: envArea
                        objectName: "mcp-env"
                        Accessible.name: "Environment variables (optional)"
                        wrapMode: TextEdit.NoWrap
                        color: Theme.colors.ink
                        font.family: Theme.plexMono
                        font.pointSize: 13 * Theme.pt
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        text: root.dialog ? root.dialog.env.text : ""
                        onTextChanged: if (root.dialog && root.dialog.env.text !== text) root.dialog.env.text = text
                        background: Rectangle {
                            color: Theme.theme.inputFill
                            radius: Theme.theme.inputRadius
                            border.width: envArea.activeFocus ? Theme.theme.inputFocusBorderWidth
                                                              : Theme.theme.inputBorderWidth
                            border.color: envArea.activeFocus ? Theme.theme.inputFocusBorder
                                                              : Theme.theme.inputBorder
                        }
                    }
                }
                FontMetrics {
                    id: envMetrics
                    font: envArea.font
                }
            }
            Field {
                Layout.fillWidth: true
                label: "Who can use it"
                Dropdown {
                    objectName: "mcp-scope"
                    Accessible.name: "Who can use it"
                    items: root.dialog ? root.dialog.scopeItems : []
                    value: root.dialog ? root.dialog.scope : "me"
                    change: value => root.dialog.scope = value
                }
            }
            Muted {
                Layout.fillWidth: true
                text: "“Only me” means Duz uses it when you chat or give instructions, never for callers."
            }
            Text {
                objectName: "mcp-error"
                Layout.fillWidth: true
                visible: text !== ""
                horizontalAlignment: Text.AlignLeft
                text: root.dialog ? root.dialog.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Row {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Btn {
                    objectName: "mcp-cancel"
                    label: "Cancel"
                    press: () => root.close()
                }
                Btn {
                    objectName: "mcp-save"
                    kind: "primary"
                    label: root.dialog ? root.dialog.saveLabel : ""
                    press: root.dialog && !root.dialog.saving ? () => root.dialog.save() : null
                }
            }
        }
    }
}
