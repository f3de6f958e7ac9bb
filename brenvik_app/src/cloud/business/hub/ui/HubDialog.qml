import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// A modal dialog of the hub's page host, centred over the window, at most `maxWidth` by `maxHeight` with
// rounded, clipped corners; its body scrolls when taller. The body is made from `body` with `bodyProperties`
// and, when it has the property `hubPage`, gets a handle whose close() closes the dialog, as a page's frame
// would. Escape or a tap outside closes it too. `whenClosed()` is called once.
Popup {
    id: root
    property Component body: null
    property var bodyProperties: ({})
    property var pages: null
    property var whenClosed: null
    property bool rtl: false
    property real maxWidth: 560
    property real maxHeight: 760
    property bool _reported: false
    readonly property Item bodyItem: holder.made
    readonly property QtObject handle: QtObject {
        function close() {
            root.close()
        }
    }
    signal done()
    objectName: "hub-dialog"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(root.maxWidth, (parent ? parent.width : root.maxWidth) - 32)
    height: Math.min(root.maxHeight, (parent ? parent.height : root.maxHeight) - 32, holder.implicitHeight + 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    function _make() {
        if (!root.body || holder.made)
            return
        const made = root.body.createObject(holder, root.bodyProperties || {})
        if (!made) {
            console.warn("A hub dialog body could not be made:", root.body.errorString())
            return
        }
        if ("hubPage" in made)
            made.hubPage = root.handle
        if ("pages" in made && root.pages)
            made.pages = root.pages
        made.width = Qt.binding(() => holder.width)
        holder.made = made
    }

    onClosed: {
        if (root._reported)
            return
        root._reported = true
        if (typeof root.whenClosed === "function")
            root.whenClosed()
        root.done()
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.32)
    }

    background: Rectangle {
        objectName: "hub-dialog-frame"
        color: Theme.colors.pageBg
        radius: 16
        border.width: 1
        border.color: Theme.colors.lineColor
    }

    contentItem: Item {
        // The rounded corners clip what scrolls under them.
        clip: true
        Flickable {
            id: scroll
            objectName: "hub-dialog-scroll"
            anchors.fill: parent
            anchors.margins: 24
            contentWidth: width
            contentHeight: holder.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Item {
                id: holder
                objectName: "hub-dialog-body"
                property Item made: null
                LayoutMirroring.enabled: root.rtl
                LayoutMirroring.childrenInherit: true
                width: scroll.width
                implicitHeight: holder.made ? holder.made.implicitHeight : 0
                height: implicitHeight
            }
        }
    }
}
