import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Picks the pretend caller of a voice test call; rings the test line or hangs up the running test calls.
Dialog {
    id: root
    property var choice: null
    property var reply: null
    property bool rtl: false
    property string outcome: "cancel"
    objectName: "voice-test-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(520, (parent ? parent.width : 568) - 48)
    padding: 24

    function finishWith(outcome) {
        root.outcome = outcome
        root.close()
    }
    onClosed: if (root.reply) root.reply.give(root.outcome)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "voice-test-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: "Voice test call"
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 12
        Muted {
            Layout.fillWidth: true
            text: "A pretend caller rings your test line and talks to your assistant out loud. No real phone call is made. Once it’s on the line: Listen, Take over (you replace the AI), or Speak as the caller (you replace the caller)."
        }
        Dropdown {
            objectName: "voice-test-persona"
            Layout.fillWidth: true
            Accessible.name: "Caller"
            items: root.choice ? root.choice.items : []
            value: root.choice ? root.choice.selected : ""
            change: chosen => root.choice.choose(chosen)
        }
        Muted {
            objectName: "voice-test-goal"
            Layout.fillWidth: true
            text: root.choice ? root.choice.goal : ""
            textFormat: Text.PlainText
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "hang-up-test-calls"
                visible: root.choice !== null && root.choice.canHangUp
                kind: "ghost"
                label: "Hang up test calls"
                press: () => root.finishWith("hangUp")
            }
            Btn {
                objectName: "voice-test-cancel"
                label: "Cancel"
                press: () => root.finishWith("cancel")
            }
            Btn {
                objectName: "ring-test-line"
                kind: "primary"
                focus: true
                label: "Ring the test line"
                press: () => root.finishWith("ring")
            }
        }
    }
}
