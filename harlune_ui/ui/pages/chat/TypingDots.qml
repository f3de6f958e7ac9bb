import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Chat

// Three dots that light up in turn while Duz writes; the opacities come from TypingPhase.
Row {
    id: root
    property string label: ""
    objectName: "chat-typing"
    spacing: 4
    Accessible.role: Accessible.Animation
    Accessible.name: root.label

    TypingPhase {
        id: phase
        NumberAnimation on phase {
            from: 0
            to: 1
            duration: phase.cycleMs
            loops: Animation.Infinite
            running: root.visible
        }
    }

    Repeater {
        model: 3
        Rectangle {
            required property int index
            width: 7
            height: 7
            radius: 3.5
            color: Theme.colors.inkMuted
            opacity: index === 0 ? phase.first : index === 1 ? phase.second : phase.third
        }
    }
}
