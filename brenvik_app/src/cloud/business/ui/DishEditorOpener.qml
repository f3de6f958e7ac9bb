import QtQuick
import Brenvik.BusinessPages

// Opens the dish editor on the hub's page host: on a window narrower than 700 as a whole page, otherwise as
// a dialog of at most 560 by 760 when the host has dialogs. `closed(saved)` follows its close, `saved` true
// when the dish was saved or taken off.
QtObject {
    id: root
    // An item of the screen that opens the editor, for the width of its window.
    property Item screen: null

    function open(pages, properties, closed) {
        if (!pages)
            return null
        let saved = false
        const withSaved = Object.assign({}, properties, {"onSaved": () => saved = true})
        const done = function () {
            if (typeof closed === "function")
                closed(saved)
        }
        const window = root.screen ? root.screen.Window.window : null
        const windowWidth = window ? window.width : (root.screen ? root.screen.width : 0)
        if (windowWidth >= 700 && typeof pages.openHubDialog === "function")
            return pages.openHubDialog(editor, withSaved, 560, 760, done)
        return pages.openHubPage("", editor, withSaved, 560, done, true)
    }

    readonly property Component editor: Component {
        DishEditor {}
    }
}
