import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// An app's run state as a pill; `look` is {label, tone, lamp} from the view model.
Pill {
    property var look: ({})
    objectName: "run-pill"
    label: look.label || ""
    tone: look.tone || "neutral"
    lampState: look.lamp || ""
}
