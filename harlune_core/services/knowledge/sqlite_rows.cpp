/*
 * Runs one prepared statement over the connection of a Db, which is held by reference and must
 * outlive the reader. Values are bound first, next() then steps to a row, and the column readers
 * look at that row. A flag remembers whether the statement has been stepped, because SQLite
 * refuses to bind to a running one. Every failure ends in a DbError carrying the connection's last
 * message.
 */
#include "harlune_core/services/knowledge/sqlite_rows.h"

#include "harlune_core/data/db.h"

#include <sqlite3.h>

namespace harlune {

SqliteRows::SqliteRows(Db& db, const char* sql)
    : _db(db) {
    if (int code = sqlite3_prepare_v2(db.handle(), sql, -1, &_statement, nullptr); code != SQLITE_OK)
        fail(code);
}

SqliteRows::~SqliteRows() {
    sqlite3_finalize(_statement);
}

void SqliteRows::fail(int code) const {
    throw DbError(QStringLiteral("Reading the knowledge index failed: %1")
                      .arg(QString::fromUtf8(sqlite3_errmsg(_db.handle()))),
                  code);
}

// The reset keeps the other bindings, so a statement can be run again with just one value changed.
void SqliteRows::bind(int index, qint64 value) {
    if (!_fresh) {
        sqlite3_reset(_statement);
        _fresh = true;
    }
    if (int code = sqlite3_bind_int64(_statement, index, value); code != SQLITE_OK)
        fail(code);
}

void SqliteRows::bind(int index, const QString& value) {
    if (!_fresh) {
        sqlite3_reset(_statement);
        _fresh = true;
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is gone when this returns.
    if (int code = sqlite3_bind_text(_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        code != SQLITE_OK)
        fail(code);
}

bool SqliteRows::next() {
    _fresh = false;
    const int code = sqlite3_step(_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        fail(code);
    return false;
}

qint64 SqliteRows::integer(int column) const {
    return sqlite3_column_int64(_statement, column);
}

const char* SqliteRows::bytes(int column, int* size) const {
    // The blob is fetched before its size, the order SQLite asks for; an empty value gives a null
    // pointer and size 0.
    const char* data = static_cast<const char*>(sqlite3_column_blob(_statement, column));
    *size = sqlite3_column_bytes(_statement, column);
    return data;
}

} // namespace harlune
