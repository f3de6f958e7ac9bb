import QtQuick
import Harlune.Desk.Companion
import Brenvik.Modes

// The pairing screen of local mode. Back gives up the chosen mode (the application closes and the next start
// shows the chooser), whatever completion the engine UI offers; so this view declares none of its own.
Item {
    id: root
    property QtObject model: null
    objectName: "pair-with-mode"

    CompanionSetup {
        anchors.fill: parent
        model: root.model
        done: function () {
            const modes = ModeController.controller;
            if (modes)
                modes.choose("");
        }
    }
}
