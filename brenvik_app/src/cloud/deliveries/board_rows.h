#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// One list of the deliveries board for QML (tabs, notes, cards, finished deliveries): each row a map with a
// unique "key". A new list is applied in place, row by row, matched by key: rows that went are removed, new
// ones inserted, moved ones moved and changed ones reported as changed, so a refresh that changes one
// delivery touches one row and the view keeps its scroll position and delegates.
class BoardRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the deliveries page.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1, KeyRole };

    explicit BoardRows(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_rows.size()); }
    const QVariantList& rows() const { return _rows; }
    QVariantMap row(int index) const { return _rows.value(index).toMap(); }
    // The index of the row with that key; -1 when none.
    Q_INVOKABLE int indexOf(const QString& key) const;

    // Keys must be unique within the list.
    void setRows(const QVariantList& rows);

signals:
    void countChanged();

private:
    QVariantList _rows;
};

} // namespace brenvik
