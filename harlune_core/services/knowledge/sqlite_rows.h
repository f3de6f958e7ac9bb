#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3_stmt;

namespace harlune {

class Db;

// One statement of the engine's connection stepped row by row, for reads that should not be copied into
// DbRows first (a hundred thousand vectors) or that stop early. SQL from code only; values are bound.
// DbError when it cannot be prepared or a step fails.
class SqliteRows {
public:
    SqliteRows(Db& db, const char* sql);
    ~SqliteRows();
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    // Binds a value (1-based, as SQLite counts) after starting the statement over.
    void bind(int index, qint64 value);
    void bind(int index, const QString& value);
    // Moves to the next row; false once there is none.
    bool next();

    qint64 integer(int column) const;
    // The column's bytes, valid until the next step.
    const char* bytes(int column, int* size) const;

private:
    [[noreturn]] void fail(int code) const;

    Db& _db;
    sqlite3_stmt* _statement = nullptr;
    bool _fresh = true;
};

} // namespace harlune
