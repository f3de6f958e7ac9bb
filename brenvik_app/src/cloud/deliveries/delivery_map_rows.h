#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// One layer of the delivery map's markers for a Repeater: each row a map of the fixed role names.
class DeliveryMapRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The delivery map's state owns its marker rows")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    DeliveryMapRows(QList<QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the rows: the same markers in the same order change in place, anything else resets.
    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap>& rows() const { return _rows; }

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> _roles;
    QList<QVariantMap> _rows{};
};

} // namespace brenvik
