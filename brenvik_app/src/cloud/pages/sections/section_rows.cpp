/*
 * Turns the block maps of the section home into one flat list of keyed rows and carries each new
 * list into the model with the smallest set of change signals. fromBlocks flattens the nested
 * columns, groups and cards in display order and gives each row a key prefixed with its app.
 * update then matches that list against _rows by key alone, so the keys must be distinct within a
 * list. Every change to _rows happens between the matching begin and end calls, which attached
 * views need to keep their own indexes right.
 */
#include "brenvik_app/src/cloud/pages/sections/section_rows.h"

#include <QHash>

namespace brenvik {

// A valid parent means a question about the children of a row. The list is flat, so the answer is
// 0; returning the full size there would make the model look like an endless tree.
int SectionRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SectionRows::data(const QModelIndex& index, int role) const {
    // The bound is checked against the current _rows, so an index kept from before a removal gives
    // an empty value instead of reading past the end.
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= _rows.size())
        return {};
    const Row& row = _rows[size_t(index.row())];
    switch (role) {
    case keyRole:
        return row.key;
    case kindRole:
        return row.kind;
    case rowRole:
        return row.data;
    default:
        return {};
    }
}

// These names are what QML delegates bind to, so renaming one here breaks the delegates that read
// it.
QHash<int, QByteArray> SectionRows::roleNames() const {
    return {{keyRole, "key"}, {kindRole, "kind"}, {rowRole, "row"}};
}

// First drops the rows whose keys are gone, then walks the wanted order. When position `at` is
// reached, the rows before it already match the new list, so each step only has to put the right
// row at `at`. With rows a, b, c and the wanted list c, a, d: b is removed, c moves from 1 to 0, a
// already fits, and d is inserted at 2.
void SectionRows::update(std::vector<Row> rows) {
    QHash<QString, int> wanted;
    for (size_t at = 0; at < rows.size(); ++at)
        wanted.insert(rows[at].key, int(at));
    // Rows that are gone, from the end so the indexes stay right.
    for (int at = int(_rows.size()) - 1; at >= 0; --at) {
        if (!wanted.contains(_rows[size_t(at)].key)) {
            beginRemoveRows({}, at, at);
            _rows.erase(_rows.begin() + at);
            endRemoveRows();
        }
    }
    for (size_t at = 0; at < rows.size(); ++at) {
        Row& next = rows[at];
        if (at < _rows.size() && _rows[at].key == next.key) {
            // The key fits, so the row stays where it is. A signal goes out only when kind or data
            // differ, which leaves unchanged rows alone on a refresh.
            if (_rows[at].kind != next.kind || _rows[at].data != next.data) {
                _rows[at] = std::move(next);
                // The new content is stored before the signal, because views read data() again
                // while handling it. No roles are named, which tells them that any role may have
                // changed.
                const QModelIndex changed = index(int(at));
                emit dataChanged(changed, changed);
            }
            continue;
        }
        // Further down: moved up to here.
        size_t found = at + 1;
        // The search starts after `at`, since earlier positions are settled. It is linear, but in
        // the common case of an unchanged order the key check above succeeds and it does not run.
        while (found < _rows.size() && _rows[found].key != next.key)
            ++found;
        if (found < _rows.size()) {
            // The target is the position before which the row lands, counted before the move. As
            // found is always greater than `at`, the row moves up and `at` can be passed as it is;
            // a move down would need one more.
            beginMoveRows({}, int(found), int(found), {}, int(at));
            Row moved = std::move(_rows[found]);
            _rows.erase(_rows.begin() + qsizetype(found));
            _rows.insert(_rows.begin() + qsizetype(at), std::move(moved));
            endMoveRows();
            // A move only reports a new position, so content that changed as well needs its own
            // signal after the move has ended.
            if (_rows[at].kind != next.kind || _rows[at].data != next.data) {
                _rows[at] = std::move(next);
                const QModelIndex changed = index(int(at));
                emit dataChanged(changed, changed);
            }
            continue;
        }
        // No remaining row has this key, so it is new. Inserting at `at` pushes the rest down,
        // where later steps still find it.
        beginInsertRows({}, int(at), int(at));
        _rows.insert(_rows.begin() + qsizetype(at), std::move(next));
        endInsertRows();
    }
}

// The order of the pushes is the order on screen: heading, tabs, summary, empty note, order
// columns, then bookings. A block that is still loading stops after its heading and loading row.
std::vector<SectionRows::Row> SectionRows::fromBlocks(const QVariantList& blocks) {
    std::vector<Row> rows;
    for (const QVariant& value : blocks) {
        const QVariantMap block = value.toMap();
        const QString app = block.value(QStringLiteral("app")).toString();
        // The block's own texts, without its cards.
        QVariantMap head = block;
        // Rows such as the summary carry this map as their data. Without the card lists it stays
        // equal when only a card changes, so update does not report those rows as changed too.
        head.remove(QStringLiteral("columns"));
        head.remove(QStringLiteral("bookingCards"));
        // The app prefix keeps rows of different apps apart: "heading" of app 7 becomes
        // "7/heading".
        const auto add = [&](const QString& kind, const QString& key, QVariantMap data) {
            rows.push_back(Row{app + u'/' + key, kind, std::move(data)});
        };
        if (!block.value(QStringLiteral("heading")).toString().isEmpty())
            add(QStringLiteral("heading"), QStringLiteral("heading"), head);
        if (block.value(QStringLiteral("loading")).toBool()) {
            add(QStringLiteral("loading"), QStringLiteral("loading"), {});
            continue;
        }
        if (block.value(QStringLiteral("tabs")).toBool())
            add(QStringLiteral("tabs"), QStringLiteral("tabs"), head);
        if (block.value(QStringLiteral("hasOrders")).toBool()) {
            add(QStringLiteral("summary"), QStringLiteral("summary"), head);
            if (block.value(QStringLiteral("empty")).toBool())
                add(QStringLiteral("empty"), QStringLiteral("empty"), head);
            const QVariantList columns = block.value(QStringLiteral("columns")).toList();
            // Each column as its list of headers and cards.
            std::vector<std::vector<Row>> lists;
            for (const QVariant& column : columns) {
                std::vector<Row> list;
                for (const QVariant& groupValue : column.toMap().value(QStringLiteral("groups")).toList()) {
                    const QVariantMap group = groupValue.toMap();
                    // The header leaves out its cards for the same reason as head: a changed card
                    // then touches only its own row.
                    QVariantMap header = group;
                    header.remove(QStringLiteral("cards"));
                    list.push_back(Row{app + u'/' + group.value(QStringLiteral("key")).toString(),
                                       QStringLiteral("header"), header});
                    for (const QVariant& card : group.value(QStringLiteral("cards")).toList()) {
                        QVariantMap data = card.toMap();
                        // Braced initialisers run from left to right, so the key is read from data
                        // before data is moved away. A call with the same arguments in parentheses
                        // would not promise that order.
                        list.push_back(Row{app + u'/' + data.value(QStringLiteral("key")).toString(),
                                           QStringLiteral("card"), std::move(data)});
                    }
                }
                lists.push_back(std::move(list));
            }
            if (block.value(QStringLiteral("sideBySide")).toBool()) {
                // Side by side: one row holds the next item of every column.
                size_t longest = 0;
                for (const std::vector<Row>& list : lists)
                    longest = std::max(longest, list.size());
                for (size_t line = 0; line < longest; ++line) {
                    QVariantList cells;
                    QStringList keys;
                    for (const std::vector<Row>& list : lists) {
                        if (line < list.size()) {
                            cells << QVariantMap{{QStringLiteral("kind"), list[line].kind},
                                                 {QStringLiteral("row"), list[line].data}};
                            keys << list[line].key;
                        } else {
                            cells << QVariantMap{{QStringLiteral("kind"), QStringLiteral("none")}};
                            // The empty key holds the column's place in the joined key. Items A
                            // and C with a gap between them give "A||C", which differs from "A|C".
                            keys << QString();
                        }
                    }
                    // The key names every item on the line, so when one column shifts, the lines
                    // it touches get new keys and are replaced rather than updated.
                    rows.push_back(Row{keys.join(u'|'), QStringLiteral("cells"),
                                       QVariantMap{{QStringLiteral("cells"), cells}}});
                }
            } else {
                for (std::vector<Row>& list : lists)
                    for (Row& row : list)
                        rows.push_back(std::move(row));
            }
        }
        // This stands outside the orders branch, so an app without orders can still show its
        // bookings.
        if (block.value(QStringLiteral("showBookings")).toBool()) {
            add(QStringLiteral("bookings"), QStringLiteral("bookings"), head);
            if (block.value(QStringLiteral("bookingsEmpty")).toBool())
                add(QStringLiteral("noBookings"), QStringLiteral("noBookings"), head);
            for (const QVariant& card : block.value(QStringLiteral("bookingCards")).toList()) {
                QVariantMap data = card.toMap();
                rows.push_back(Row{app + u'/' + data.value(QStringLiteral("key")).toString(),
                                   QStringLiteral("card"), std::move(data)});
            }
        }
    }
    return rows;
}

} // namespace brenvik

#include "moc_section_rows.cpp"
