import QtQuick
import Harlune.Ui
import Harlune.Desk.EngineKit

// How well a model fits this computer, the same pill on every engine page; nothing without a fit.
Pill {
    id: root
    // "great", "fits", "tight", "tooLarge" or "".
    property string fit: ""
    objectName: "fit-pill"
    visible: root.fit !== ""
    label: FitLabels.label(root.fit)
    tone: FitLabels.tone(root.fit)
}
