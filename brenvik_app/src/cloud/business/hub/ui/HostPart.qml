import QtQuick

// A part a screen's host supplies (a component): made when active and handed `given`, only the values it
// has properties for, again whenever they change.
Loader {
    id: root
    property var given: ({})
    onLoaded: root.hand()
    onGivenChanged: root.hand()

    function hand() {
        if (!root.item)
            return
        for (const key in root.given) {
            if (key in root.item)
                root.item[key] = root.given[key]
        }
    }
}
