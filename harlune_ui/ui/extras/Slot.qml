import QtQuick
import Harlune.Ui
import Harlune.Ui.Extras

// The host's view for a named place inside a page; without one, an empty view of no size.
Loader {
    id: root
    property string key: ""
    sourceComponent: root.key === "" ? null : UiExtras.slotView(root.key)
    active: sourceComponent !== null
    visible: active
}
