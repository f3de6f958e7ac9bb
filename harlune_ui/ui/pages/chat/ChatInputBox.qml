import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatParts
import Harlune.Ui.Chat

// The chat's input box: attached pictures, the picture button, the text field and the one round button.
// Everything it decides lives in its ChatInput; `stop` asks the page to stop the answer.
Item {
    id: root
    property var input: null
    readonly property var labels: root.input ? root.input.labels : ({})
    signal stop()
    implicitHeight: box.implicitHeight + 16

    function focusField() { field.forceActiveFocus() }

    component IconButton: T.AbstractButton {
        id: button
        property string iconName: ""
        property real iconSize: 20
        property color iconColor: Theme.colors.inkMuted
        property string tip: ""
        implicitWidth: 40
        implicitHeight: 40
        Accessible.role: Accessible.Button
        Accessible.name: button.tip
        ToolTip.visible: button.hovered && button.tip !== ""
        ToolTip.text: button.tip
        opacity: button.enabled ? 1 : 0.45
        background: Rectangle {
            radius: width / 2
            color: button.hovered ? Theme.colors.pageBg : "transparent"
            border.width: button.activeFocus ? 2 : 0
            border.color: Theme.accent.accentFocus
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: button.iconName
                size: button.iconSize
                color: button.iconColor
            }
        }
    }

    Rectangle {
        id: box
        objectName: "chat-input-box"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: Math.min(860, root.width - 24)
        implicitHeight: column.implicitHeight + 16
        height: implicitHeight
        radius: 18
        color: Theme.colors.surface
        border.width: root.input && root.input.recording ? 2 : 1
        border.color: root.input && root.input.recording ? Theme.red : Theme.colors.lineColor
        Behavior on border.color { ColorAnimation { duration: Theme.reducedMotion ? 0 : 150 } }

        ColumnLayout {
            id: column
            x: 8
            y: 8
            width: box.width - 16
            spacing: 6

            Row {
                objectName: "chat-pictures"
                visible: root.input !== null && root.input.pictures.length > 0
                Layout.leftMargin: 6
                spacing: 8
                Repeater {
                    model: root.input ? root.input.pictures : []
                    Item {
                        required property var modelData
                        width: 64
                        height: 64
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: Theme.colors.pageBg
                            clip: true
                            Image {
                                objectName: "chat-picture"
                                anchors.fill: parent
                                fillMode: Image.PreserveAspectCrop
                                // Decoded off the event loop, and only as large as the thumbnail.
                                asynchronous: true
                                sourceSize: Qt.size(128, 128)
                                source: modelData.source
                            }
                        }
                        IconButton {
                            objectName: modelData.key
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: -8
                            implicitWidth: 26
                            implicitHeight: 26
                            iconName: "cancel"
                            iconSize: 20
                            iconColor: Theme.colors.inkMuted
                            tip: root.labels.chat ? root.labels.chat.remove : ""
                            onClicked: root.input.removePicture(modelData.index)
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                IconButton {
                    objectName: "chat-attach"
                    Layout.alignment: Qt.AlignBottom
                    iconName: "add_photo"
                    tip: root.labels.addPicture || ""
                    enabled: root.input !== null && root.input.attachEnabled
                    onClicked: root.input.attachFrom(root)
                }
                ScrollView {
                    id: scroller
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    // Two to twelve lines.
                    readonly property real line: fieldMetrics.height
                    Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, 2 * scroller.line + 16), 12 * scroller.line + 16)
                    FontMetrics {
                        id: fieldMetrics
                        font: field.font
                    }
                    TextArea {
                        id: field
                        objectName: "chat-input"
                        text: root.input ? root.input.text : ""
                        onTextChanged: if (root.input && root.input.text !== field.text) root.input.text = field.text
                        placeholderText: root.input ? root.input.hint : ""
                        placeholderTextColor: root.input && root.input.recording ? Theme.red : Theme.theme.inputHint
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        inputMethodHints: Qt.ImhMultiLine
                        background: null
                        Accessible.name: root.input ? root.input.hint : ""
                        Keys.onReturnPressed: (event) => { event.accepted = root.input.enterPressed((event.modifiers & Qt.ShiftModifier) !== 0) }
                        Keys.onEnterPressed: (event) => { event.accepted = root.input.enterPressed((event.modifiers & Qt.ShiftModifier) !== 0) }
                    }
                }
                ChatMicOrSend {
                    id: button
                    Layout.alignment: Qt.AlignBottom
                    canSend: root.input !== null && root.input.showSend
                    recording: root.input !== null && root.input.recording
                    transcribing: root.input !== null && root.input.transcribing
                    answering: root.input !== null && root.input.busy
                    voiceTooltip: root.labels.voiceMessage || ""
                    stopAndSendTooltip: root.labels.stopAndSend || ""
                    Binding on labels {
                        when: root.input !== null
                        value: root.input ? root.input.labels.chat : undefined
                    }
                    onSend: root.input.send()
                    onVoice: root.input.voice()
                    onStop: root.stop()
                }
            }
        }
    }

    Component.onCompleted: if (root.Window.width >= 900) field.forceActiveFocus()
}
