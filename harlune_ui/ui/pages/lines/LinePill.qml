import QtQuick
import Harlune.Ui

// The line's state in a few words; `view` is the page's view of the line.
Pill {
    property var view: ({})
    objectName: "line-pill"
    label: view.pillWords || ""
    tone: view.pillTone || "neutral"
}
