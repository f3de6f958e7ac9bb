import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatParts

// The one button at the end of the message field: stop, send or microphone, chosen by MicOrSend.
Item {
    id: root
    property alias canSend: choice.canSend
    property alias recording: choice.recording
    property alias transcribing: choice.transcribing
    property alias answering: choice.answering
    property alias voiceTooltip: choice.voiceTooltip
    property alias stopAndSendTooltip: choice.stopAndSendTooltip
    property alias labels: choice.labels
    readonly property alias key: choice.key
    signal send()
    signal voice()
    signal stop()
    implicitWidth: 46
    implicitHeight: 46

    MicOrSend {
        id: choice
        accent: Theme.accent
    }

    Repeater {
        model: ["chat-stop", "chat-send", "chat-mic"]
        T.AbstractButton {
            id: button
            required property string modelData
            readonly property string kind: button.modelData
            readonly property bool current: choice.key === button.kind
            x: 1
            y: 1
            width: 44
            height: 44
            objectName: button.kind
            enabled: button.current && choice.pressable
            visible: opacity > 0
            // A change of kind cross-fades over 160 ms while the new button grows and the old one shrinks.
            opacity: button.current ? 1 : 0
            scale: button.current ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 160 } }
            Behavior on scale { NumberAnimation { duration: 160 } }
            ToolTip.visible: hovered && button.current
            ToolTip.text: choice.tooltip
            Accessible.name: choice.tooltip
            onClicked: {
                if (button.kind === "chat-stop")
                    root.stop()
                else if (button.kind === "chat-send")
                    root.send()
                else
                    root.voice()
            }
            background: Rectangle {
                radius: 22
                color: button.current ? choice.background : "transparent"
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    visible: !(button.current && choice.spinner)
                    name: button.current ? choice.icon : (button.kind === "chat-send" ? "arrow_up" : "stop")
                    size: 22
                    color: choice.iconColor
                }
                Spinner {
                    anchors.centerIn: parent
                    visible: button.current && choice.spinner
                    size: 18
                    stroke: 2
                    color: Theme.accent.accentOnHighlight
                }
            }
        }
    }
}
