import QtQuick
import Harlune.Ui
import Harlune.Ui.Extras

// The host's view for a named place inside a page; without one, an empty view of no size. A view with a
// `model` property gets the page's model.
Loader {
    id: root
    property string key: ""
    property QtObject model: null
    // Whether it is active follows the key, not the loader's own component: bound to that, it loops when the
    // key changes.
    readonly property var view: root.key === "" ? null : UiExtras.slotView(root.key)
    sourceComponent: root.view
    active: root.view !== null
    visible: active
    onLoaded: if (root.item && ("model" in root.item)) root.item.model = Qt.binding(() => root.model)
}
