#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace harlune::ui {

// A list of items, each a map with a unique key, that takes a new list as a change by key: new keys are
// inserted, gone ones removed, moved ones moved and changed ones updated, so views keep their delegates.
class LiveList : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ItemRole = Qt::UserRole + 1, KeyRole };
    using Entry = std::pair<QString, QVariantMap>;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void apply(const QList<Entry>& entries);
    const QList<Entry>& entries() const { return _entries; }

signals:
    void countChanged();

private:
    int indexOf(const QString& key, int from) const;

    QList<Entry> _entries;
};

} // namespace harlune::ui
