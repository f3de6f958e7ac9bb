import QtQuick
import Harlune.Ui
import Brenvik.Hub

// A bottom sheet of the hub's page host, with a drag handle, over the whole window. Its body is made from
// `body` with `bodyProperties` and, when it has the property `hubSheet`, gets a handle whose close(result)
// closes the sheet with that result. Closing by a tap outside, Escape or a drag gives no result (undefined).
// `whenClosed(result)` is called once.
BottomSheet {
    id: root
    property Component body: null
    property var bodyProperties: ({})
    property var pages: null
    property var whenClosed: null
    property bool rtl: false
    readonly property Item bodyItem: holder.made
    readonly property QtObject handle: QtObject {
        function close(result) {
            root.finish(result)
        }
    }
    objectName: "hub-sheet"

    function _make() {
        if (!root.body || holder.made)
            return
        const made = root.body.createObject(holder, root.bodyProperties || {})
        if (!made) {
            console.warn("A hub sheet body could not be made:", root.body.errorString())
            return
        }
        if ("hubSheet" in made)
            made.hubSheet = root.handle
        if ("pages" in made && root.pages)
            made.pages = root.pages
        made.width = Qt.binding(() => holder.width)
        holder.made = made
    }

    onDone: function(value) {
        if (typeof root.whenClosed === "function")
            root.whenClosed(value)
    }

    Item {
        id: holder
        objectName: "hub-sheet-body"
        property Item made: null
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        x: 20
        width: parent ? parent.width - 40 : 0
        implicitHeight: holder.made ? holder.made.implicitHeight + 8 : 0
        height: implicitHeight
    }
}
