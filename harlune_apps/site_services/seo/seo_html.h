#pragma once

// What the snapshot and the head both write: elements with escaped attributes and content, and the few
// readings of blocks and menu rows they share. Private to the search-engine files.

#include "harlune_apps/site_services/seo/seo.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json.h"
#include "platform/text/html_escape.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace harlune::seo_html {

using Attributes = std::initializer_list<std::pair<const char*, QString>>;

// An opening tag, its attributes in the order given with their values escaped. Also the whole of a void
// element (link, meta): those are written without an end tag or closing slash.
inline void openTag(QString& out, const char* tag, Attributes attributes = {}) {
    out += u'<';
    out += QLatin1String(tag);
    for (const auto& [name, value] : attributes) {
        out += u' ';
        out += QLatin1String(name);
        out += QLatin1String("=\"");
        out += platform::htmlEscape(value);
        out += u'"';
    }
    out += u'>';
}

inline void closeTag(QString& out, const char* tag) {
    out += QLatin1String("</");
    out += QLatin1String(tag);
    out += u'>';
}

// An element holding the text, escaped.
inline void textElement(QString& out, const char* tag, const QString& text) {
    openTag(out, tag);
    out += platform::htmlEscape(text);
    closeTag(out, tag);
}

// The value under `key` of a block's map or a row as text; empty when absent or null.
inline QString textAt(const Json& map, const char* key) {
    if (!map.is_object())
        return {};
    const auto found = map.find(key);
    return found == map.end() ? QString() : valueText(*found);
}

// Whether one of the page's blocks shows the menu table.
inline bool showsTable(const PageSpec& page, const TableSpec* table) {
    if (!table)
        return false;
    for (const Block& block : page.blocks)
        if (block.table() == table->id)
            return true;
    return false;
}

// A dish's name: the value of the menu table's first field as text.
inline QString dishName(const TableSpec& table, const Json& row) {
    return table.fields.empty() ? QString() : textAt(row, table.fields.front().id.c_str());
}

// The section a dish is listed under: its "category" as text, "Menu" when it has none.
inline QString dishCategory(const Json& row) {
    const auto category = row.find("category");
    return category == row.end() || category->is_null() ? QStringLiteral("Menu") : valueText(*category);
}

} // namespace harlune::seo_html
