/*
 * Serves a flat list of variant maps to QML, with one role per fixed name. The first role name
 * doubles as the identity of a row: setRows() compares its values to choose between updating rows
 * in place and resetting the model.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_rows.h"

namespace brenvik {

DeliveryMapRows::DeliveryMapRows(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent)
    , _roles(std::move(roles)) {}

int DeliveryMapRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant DeliveryMapRows::data(const QModelIndex& index, int role) const {
    // Undoes the numbering of roleNames(): the first name is Qt::UserRole, the second Qt::UserRole
    // + 1. Built-in roles such as Qt::DisplayRole come out negative and get an empty variant.
    const int column = role - Qt::UserRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        column < 0 || column >= _roles.size())
        return {};
    return _rows.at(index.row()).value(QString::fromLatin1(_roles.at(column)));
}

QHash<int, QByteArray> DeliveryMapRows::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < _roles.size(); ++i)
        names.insert(Qt::UserRole + i, _roles.at(i));
    return names;
}

void DeliveryMapRows::setRows(QList<QVariantMap> rows) {
    // The same markers in the same order (a refresh that changed one delivery): only the changed rows are
    // told, so the map keeps the markers it made.
    const QString key = QString::fromLatin1(_roles.value(0));
    bool sameMarkers = !_rows.isEmpty() && rows.size() == _rows.size();
    for (qsizetype at = 0; sameMarkers && at < rows.size(); ++at)
        sameMarkers = rows.at(at).value(key) == _rows.at(at).value(key);
    if (sameMarkers) {
        for (qsizetype at = 0; at < rows.size(); ++at) {
            if (rows.at(at) == _rows.at(at))
                continue;
            // Stored before dataChanged, because views read data() again while the signal runs.
            _rows[at] = std::move(rows[at]);
            const QModelIndex changed = index(static_cast<int>(at));
            Q_EMIT dataChanged(changed, changed);
        }
        return;
    }
    // Compared before the move below empties the new list.
    const bool countChanges = rows.size() != _rows.size();
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

} // namespace brenvik

#include "moc_delivery_map_rows.cpp"
