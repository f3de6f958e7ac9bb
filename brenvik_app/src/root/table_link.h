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
    QString text() const;

    bool operator==(const TableLink&) const = default;
};

} // namespace brenvik
