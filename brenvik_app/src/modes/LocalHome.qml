import QtQuick
import Brenvik.Modes

// The home of local and pair mode: the local part, loaded on demand, hosting the engine on this computer.
DeferredPart {
    objectName: "local-home"
    part: Component {
        LocalModeApp {}
    }
}
