#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

// A link to a restaurant's menu ("/open/menu/<site>") or to one of its tables
// ("/open/table/<site>/<table>", the table's key in query "k").
struct TableLink {
    QString site{};
    // Empty for a menu link.
    QString table{};
    std::optional<QString> key{};

    static std::optional<TableLink> parse(const QUrl& link);
    bool isMenu() const { return table.isEmpty(); }
    // "/open/menu/<site>", or "/open/table/<site>/<table>" with "?k=" and the key when there is one. The key
    // is the one free text of the link: it is encoded, so that it cannot add parameters of its own.
    QString text() const;

    bool operator==(const TableLink&) const = default;
};

} // namespace brenvik
