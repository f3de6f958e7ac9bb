#include "brenvik_app/src/cloud/deliveries/delivery_map_rows.h"

namespace brenvik {

DeliveryMapRows::DeliveryMapRows(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent)
    , _roles(std::move(roles)) {}

int DeliveryMapRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant DeliveryMapRows::data(const QModelIndex& index, int role) const {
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
    const bool countChanges = rows.size() != _rows.size();
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

} // namespace brenvik
