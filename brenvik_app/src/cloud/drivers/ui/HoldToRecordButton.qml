import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Drivers

// The round voice note button: hold to record, let go to send, slide towards the start edge to cancel, slide
// up to lock. A plain tap raises `tapped`, which the page shows as a snack bar (see `tapHint`).
Item {
    id: root
    // The page's HoldToRecordController.
    property HoldToRecordController controller: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property var words: VoiceNoteWords.words(root.wording)
    readonly property string phase: root.controller ? root.controller.phaseName : "idle"
    // The snack bar text of a plain tap.
    readonly property string tapHint: root.words.tapHint || ""
    signal tapped()

    objectName: "chat-voice"
    implicitWidth: 44
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: root.words.holdLabel || ""
    Accessible.onPressAction: root.tapped()

    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: 44
        height: 44
        radius: 22
        color: root.phase === "idle" ? "#2BB673"
             : root.phase === "cancelling" ? Theme.colors.inkMuted
             : "#E5484D"
        scale: root.phase === "recording" || root.phase === "cancelling" ? 1.25 : 1
        Behavior on scale {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        Icon {
            objectName: "chat-voice-icon"
            anchors.centerIn: parent
            name: root.phase === "locked" ? "lock" : "mic"
            size: 22
            color: "#FFFFFF"
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        pressAndHoldInterval: 500
        property bool held: false
        property real fromX: 0
        property real fromY: 0
        // In window coordinates: the button may move while it records (the strip takes the field's place).
        onPressed: (mouse) => {
            const at = touch.mapToItem(null, mouse.x, mouse.y)
            touch.held = false
            touch.fromX = at.x
            touch.fromY = at.y
        }
        // Offsets count from where the finger went down, which is where the long press began.
        onPressAndHold: {
            touch.held = true
            if (root.controller)
                root.controller.start()
        }
        onPositionChanged: (mouse) => {
            if (!touch.held || !root.controller)
                return
            const at = touch.mapToItem(null, mouse.x, mouse.y)
            root.controller.move(at.x - touch.fromX, at.y - touch.fromY)
        }
        onReleased: {
            if (!touch.held) {
                root.tapped()
                return
            }
            touch.held = false
            if (root.controller)
                root.controller.end()
        }
        onCanceled: {
            if (touch.held && root.controller)
                root.controller.end()
            touch.held = false
        }
    }
}
