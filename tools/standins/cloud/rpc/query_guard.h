#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

namespace harlune::ui {
class DataApi;
}

namespace cloud_standin {

// Conditions and orders of "db." calls arrive as SQL text from the network. Before they reach the
// database they must be plain conditions over the table's own columns: comparisons, LIKE, IN lists,
// IS [NOT] NULL, AND/OR/NOT and brackets, with values as "?" or literal numbers and quoted texts;
// orders are columns with ASC or DESC. Anything else is refused with refusal() and runs nothing.
class QueryGuard {
public:
    static QString refusal();

    // The columns of an existing table (PRAGMA table_info, read through the database service); the
    // refusal for a table that does not exist.
    static QCoro::Task<QSet<QString>> columns(harlune::ui::DataApi& db, QString table);

    // Column names compare case-insensitively, as SQLite does; `columns` holds them in lower case.
    static void checkWhere(const QString& where, const QSet<QString>& columns);
    static void checkOrderBy(const QString& orderBy, const QSet<QString>& columns);
    // The columns of values to insert or update.
    static void checkColumns(const QStringList& names, const QSet<QString>& columns);
};

} // namespace cloud_standin
