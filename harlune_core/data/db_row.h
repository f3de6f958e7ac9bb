#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace harlune {

// One row as SQLite returns it: column names in their table order, each with its value (qint64, double,
// QString, QByteArray or a null QVariant). Also used for the columns of an insert or update.
class DbRow {
public:
    using Column = std::pair<QString, QVariant>;

    DbRow() = default;
    DbRow(std::initializer_list<Column> columns)
        : _columns(columns) {}

    void set(const QString& name, const QVariant& value);
    bool contains(const QString& name) const;
    // A null QVariant when the column is missing or NULL.
    QVariant value(const QString& name) const;
    QVariant operator[](const QString& name) const { return value(name); }
    QString text(const QString& name) const { return value(name).toString(); }
    qint64 integer(const QString& name) const { return value(name).toLongLong(); }

    const QList<Column>& columns() const { return _columns; }
    qsizetype size() const { return _columns.size(); }
    bool isEmpty() const { return _columns.isEmpty(); }

    // The row as a JSON object with its columns in order (blobs become JSON binary values).
    Json toJson() const;

private:
    QList<Column> _columns;
};

} // namespace harlune
