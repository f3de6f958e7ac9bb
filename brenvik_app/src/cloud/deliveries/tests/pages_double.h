#pragma once

// A stand-in of the hub's page host for view tests: openHubPage, openSheet and openHubDialog make what they
// are given inside the test window (so a test can find and press it) and record each opening in `opened`
// ({kind, title, url, properties, ready}); closeAll() closes everything, calling each `closed` once.

#include <QString>

namespace brenvik::deliveries_page_testing {

inline QString pagesDoubleQml(const QString& id = QStringLiteral("pagesDouble")) {
    return QStringLiteral(R"(
Item {
    id: %1
    objectName: "pages-double"
    z: 10
    property var opened: []
    property var _open: []
    function _make(kind, title, component, properties, closed) {
        const record = { kind: kind, title: title || "", url: component ? component.url.toString() : "",
                         properties: properties || {}, ready: !!component && component.status === Component.Ready }
        %1.opened = %1.opened.concat([record])
        let made = null
        if (record.ready) {
            made = component.createObject(%1, properties || {})
            if (made && "hubSheet" in made)
                made.hubSheet = { close: result => %1._close(made, result) }
        }
        %1._open = %1._open.concat([{ item: made, closed: closed }])
        return made
    }
    function _close(item, result) {
        const entry = %1._open.find(e => e.item === item)
        if (!entry)
            return
        %1._open = %1._open.filter(e => e !== entry)
        if (typeof entry.closed === "function")
            entry.closed(result)
        if (item)
            item.destroy()
    }
    function closeAll() {
        const open = %1._open
        for (let i = open.length - 1; i >= 0; --i)
            %1._close(open[i].item, undefined)
    }
    function openHubPage(title, component, properties, maxWidth, closed) {
        return %1._make("page", title, component, properties, closed)
    }
    function openSheet(component, properties, closed) {
        return %1._make("sheet", "", component, properties, closed)
    }
    function openHubDialog(component, properties, maxWidth, maxHeight, closed) {
        return %1._make("dialog", "", component, properties, closed)
    }
}
)")
        .arg(id);
}

} // namespace brenvik::deliveries_page_testing
