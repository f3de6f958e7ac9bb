import QtQuick
import Brenvik.Views
import Brenvik.Modes

// Stands for a page that is not part of this build yet: the brand and the mode panel, so the person can
// switch to a mode that works here.
BrandedScreen {
    id: root
    objectName: "stop-gap"

    ModePanel {
        objectName: "stop-gap-modes"
        width: parent ? parent.width : implicitWidth
        wording: root.wording
    }
}
