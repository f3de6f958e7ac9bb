#pragma once

#include "harlune_ui/state/app_model.h"
#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

// A live list of database rows: read again whenever the engine model notifies, and applied as a change by
// row id (inserts, removals, moves and changed rows), so delegates of rows that stay are kept. Only the
// answer of the latest query is used; a failed query leaves the list empty and not loaded.
class Rows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(QString table READ table WRITE setTable NOTIFY queryChanged)
    Q_PROPERTY(QString where READ where WRITE setWhere NOTIFY queryChanged)
    Q_PROPERTY(QVariantList args READ args WRITE setArgs NOTIFY queryChanged)
    Q_PROPERTY(QString orderBy READ orderBy WRITE setOrderBy NOTIFY queryChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1, RowIdRole };

    explicit Rows(QObject* parent = nullptr);

    AppModel* model() const { return _model; }
    void setModel(AppModel* model);
    QObject* modelObject() const;
    void setModelObject(QObject* model);

    QString table() const { return _table; }
    void setTable(const QString& table);
    // Empty: no condition.
    QString where() const { return _where; }
    void setWhere(const QString& where);
    QVariantList args() const { return _args; }
    void setArgs(const QVariantList& args);
    // Empty: the database's default order (newest first).
    QString orderBy() const { return _orderBy; }
    void setOrderBy(const QString& orderBy);

    bool loaded() const { return _loaded; }
    int count() const { return static_cast<int>(_rows.size()); }
    const QList<Json>& rows() const { return _rows; }

    // Asks again at once (settings changes and notifications are gathered into one query otherwise).
    Q_INVOKABLE void reload();
    Q_INVOKABLE QVariantMap get(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void modelChanged();
    void queryChanged();
    void loadedChanged();
    void countChanged();
    // After every answer was applied, also a failed one.
    void rowsChanged();

private:
    void schedule();
    QCoro::Task<void> load(quint64 generation);
    void apply(QList<Json> rows);
    void applyPositional(QList<Json> rows);
    void setLoaded(bool on);
    void insertAt(int at, Json row, QString key);
    void removeRange(int first, int last);
    void replaceAt(int at, Json row);

    QPointer<AppModel> _model;
    QMetaObject::Connection _watch;
    QString _table;
    QString _where;
    QVariantList _args;
    QString _orderBy;
    bool _loaded = false;
    bool _scheduled = false;
    quint64 _generation = 0;
    QList<Json> _rows;
    QList<QString> _keys;
    // The QML form of each row, made when first asked for.
    mutable QList<std::optional<QVariantMap>> _maps;
};

} // namespace harlune::ui
