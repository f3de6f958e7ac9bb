/*
 * Applies a new list of row maps to the held one as single-row removals, inserts, moves and change
 * signals, so a view can follow along. setRows first drops the rows whose keys are gone, then
 * walks the new list and brings the held rows into its order. Keys are read from the row maps when
 * needed, so there is no second index to keep in step.
 */
#include "brenvik_app/src/cloud/deliveries/board_rows.h"

#include <QSet>

namespace brenvik {

namespace {

QString keyOf(const QVariant& row) {
    return row.toMap().value(QStringLiteral("key")).toString();
}

} // namespace

BoardRows::BoardRows(QObject* parent)
    : QAbstractListModel(parent) {}

int BoardRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant BoardRows::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant& row = _rows.at(index.row());
    if (role == RowRole)
        return row;
    if (role == KeyRole)
        return keyOf(row);
    return {};
}

QHash<int, QByteArray> BoardRows::roleNames() const {
    return {{RowRole, "row"}, {KeyRole, "key"}};
}

int BoardRows::indexOf(const QString& key) const {
    for (int i = 0; i < count(); ++i) {
        if (keyOf(_rows.at(i)) == key)
            return i;
    }
    return -1;
}

void BoardRows::setRows(const QVariantList& rows) {
    const int before = count();
    QSet<QString> wanted;
    for (const QVariant& row : rows)
        wanted.insert(keyOf(row));
    // Rows that went, from the end so the indexes ahead stay.
    for (int i = count() - 1; i >= 0; --i) {
        if (wanted.contains(keyOf(_rows.at(i))))
            continue;
        beginRemoveRows({}, i, i);
        _rows.removeAt(i);
        endRemoveRows();
    }
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = keyOf(rows.at(i));
        int at = -1;
        // Rows before i are already settled, so the search starts at i. Held a, b, c against new
        // c, a, b: c is found at 2 and moved to 0, and a and b then match without a signal.
        for (int j = i; j < count(); ++j) {
            if (keyOf(_rows.at(j)) == key) {
                at = j;
                break;
            }
        }
        if (at < 0) {
            beginInsertRows({}, i, i);
            _rows.insert(i, rows.at(i));
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Here at is greater than i, so the row moves up and i is a valid destination for
            // beginMoveRows.
            beginMoveRows({}, at, at, {}, i);
            _rows.move(at, i);
            endMoveRows();
        }
        if (_rows.at(i) != rows.at(i)) {
            _rows[i] = rows.at(i);
            const QModelIndex changed = index(i);
            emit dataChanged(changed, changed, {RowRole});
        }
    }
    if (count() != before)
        emit countChanged();
}

} // namespace brenvik

#include "moc_board_rows.cpp"
