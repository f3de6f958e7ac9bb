import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// A section of the grow page whose data is one of the screen's own loads: "app" (the places with an app link),
// "kit" (every place) or "results" (the metrics), in the shared section frame. `state.reload()` loads again.
GrowSectionFrame {
    id: root
    property GrowScreenState screen: null
    // "app", "kit" or "results".
    property string kind: ""
    property Component action: null
    readonly property GrowSectionState state: GrowSectionState {
        screen: root.screen
        kind: root.kind
    }
    section: root.state
    words: root.screen ? root.screen.words : ({})
    trailing: root.action
}
