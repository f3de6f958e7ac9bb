import QtQuick
import Brenvik.Views
import Brenvik.Hub

// The page host of the hub's screens: the frame's stack of content pages, whose first page is `home`, on
// which every hub screen opens its sub-pages (openHubPage), bottom sheets (openSheet) and dialogs
// (openHubDialog). Back closes an open sheet or dialog, then the top page while more than the home page is
// open, and otherwise passes on to the frame. The home page gets this host as its `pages` when it has that
// property.
FocusScope {
    id: root
    property Component home: null
    readonly property int pageCount: content.pageCount
    readonly property bool takesBack: content.takesBack || root._sheets.length > 0
    readonly property Item currentPage: content.currentPage
    readonly property QtObject homePage: root._homeHost ? root._homeHost.item : null
    property var _sheets: []
    property Loader _homeHost: null

    // Pushes a HubPage titled `title` holding a body made from `bodyComponent` with `properties`, at most
    // `maxWidth` wide (0 or none: 900). `closed` (a function or null) is called once, when the page goes.
    // `ownHeading`: the body carries its own heading, so the bar shows no title. Returns the page.
    function openHubPage(title, bodyComponent, properties, maxWidth, closed, ownHeading) {
        return content.push(pageFrame, {
            title: title || "",
            body: bodyComponent,
            bodyProperties: properties || {},
            maxWidth: maxWidth > 0 ? maxWidth : 900,
            ownHeading: ownHeading === true,
            pages: root,
            whenClosed: typeof closed === "function" ? closed : null
        })
    }

    // Opens a bottom sheet holding a body made from `component` with `properties`; `closed(result)` is
    // called once when it closes. Returns the sheet.
    function openSheet(component, properties, closed) {
        const sheet = sheetFrame.createObject(root, {
            body: component,
            bodyProperties: properties || {},
            pages: root,
            rtl: root.LayoutMirroring.enabled,
            whenClosed: typeof closed === "function" ? closed : null
        })
        if (!sheet)
            return null
        sheet._make()
        root._sheets = root._sheets.concat([sheet])
        sheet.done.connect(() => {
            root._sheets = root._sheets.filter(open => open !== sheet)
            sheet.destroy()
        })
        sheet.open()
        return sheet
    }

    // Opens a centred modal dialog, at most `maxWidth` by `maxHeight` (0 or none: 560 by 760), holding a body
    // made from `bodyComponent` with `properties`; a body with `hubPage` closes it through that handle.
    // `closed` (a function or null) is called once, when it goes. Back closes it as it closes a sheet.
    function openHubDialog(bodyComponent, properties, maxWidth, maxHeight, closed) {
        const dialog = dialogFrame.createObject(root, {
            body: bodyComponent,
            bodyProperties: properties || {},
            maxWidth: maxWidth > 0 ? maxWidth : 560,
            maxHeight: maxHeight > 0 ? maxHeight : 760,
            pages: root,
            rtl: root.LayoutMirroring.enabled,
            whenClosed: typeof closed === "function" ? closed : null
        })
        if (!dialog)
            return null
        dialog._make()
        root._sheets = root._sheets.concat([dialog])
        dialog.done.connect(() => {
            root._sheets = root._sheets.filter(open => open !== dialog)
            dialog.destroy()
        })
        dialog.open()
        return dialog
    }

    // Back to the home page alone.
    function reset() {
        content.reset()
    }

    // A back request: true when taken here. An open sheet closes first; then the pages take it as the
    // frame's content pages do (a top page with `allowsBack: false` stays, and the request is still taken).
    function back() {
        if (root._sheets.length > 0) {
            root._sheets[root._sheets.length - 1].close()
            return true
        }
        return content.back()
    }

    Keys.onBackPressed: event => event.accepted = root.back()

    ContentPages {
        id: content
        objectName: "hub-pages-content"
        anchors.fill: parent
        focus: true
        home: Component {
            Loader {
                id: homeHost
                objectName: "hub-pages-home"
                sourceComponent: root.home
                Component.onCompleted: root._homeHost = homeHost
                onLoaded: {
                    if ("pages" in homeHost.item)
                        homeHost.item.pages = root
                }
            }
        }
    }

    Component {
        id: pageFrame
        HubPage {}
    }

    Component {
        id: sheetFrame
        HubSheet {}
    }

    Component {
        id: dialogFrame
        HubDialog {}
    }
}
