/*
 * Runs SQL on one SQLite connection and turns its result codes into exceptions and its cells into
 * QVariants. The calls funnel inward: row() and run() go through rows(), which prepares, binds,
 * steps and reads, while transaction() and the constructor use script(). The error text belongs to
 * the connection, so fail() has to be called right after the failing call, before another one
 * replaces it. Nested transactions share _depth, which decides between a real transaction and a
 * savepoint.
 */
#include "tools/standins/cloud/sqlite_file.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace cloud_standin {

namespace {

// Owns one prepared statement, so it is finalized also when rows() throws halfway. The constructor
// does not throw; rows() has to ask prepared() first.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { _code = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQL that is empty or only a comment prepares with SQLITE_OK but leaves a null statement,
    // hence both checks.
    bool prepared() const { return _code == SQLITE_OK && _statement; }
    sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3_stmt* _statement = nullptr;
    int _code = SQLITE_OK;
};

// In Qt 6 a variant holding a null QString is not itself null, so it is bound as empty text, not
// as NULL.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes now; the local array is gone before the
        // statement is stepped.
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant();
    }
}

} // namespace

SqliteFile::SqliteFile(const QString& path) {
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and the reason must be
        // read before closing it. The destructor does not run for a constructor that throws.
        const std::string reason = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("cannot open " + name.toStdString() + ": " + reason);
    }
    sqlite3_busy_timeout(_db, 2000);
    // No waiting for the disk at each commit: what a test stand-in has written survives its process being
    // killed, which is all its callers need.
    script("PRAGMA foreign_keys = ON; PRAGMA synchronous = OFF;");
}

SqliteFile::~SqliteFile() {
    sqlite3_close(_db);
}

void SqliteFile::fail(const char* doing) const {
    throw std::runtime_error(std::string(doing) + ": " + sqlite3_errmsg(_db));
}

void SqliteFile::script(const char* sql) {
    if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("running a statement");
}

// The count is that of the latest INSERT, UPDATE or DELETE, so after another kind of statement it
// still shows an earlier one's.
qint64 SqliteFile::run(const char* sql, const QVariantList& args) {
    (void)rows(sql, args);
    return sqlite3_changes64(_db);
}

QList<QVariantList> SqliteFile::rows(const char* sql, const QVariantList& args) {
    Statement statement(_db, sql);
    if (!statement.prepared())
        fail("preparing a statement");
    // SQLite numbers parameters from 1: args[0] fills parameter 1. Parameters left without a value
    // stay NULL.
    for (int i = 0; i < args.size(); ++i) {
        if (bindValue(statement.get(), i + 1, args[i]) != SQLITE_OK)
            fail("binding a value");
    }
    QList<QVariantList> result;
    const int columns = sqlite3_column_count(statement.get());
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            fail("running a statement");
        QVariantList values;
        values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            values.append(columnValue(statement.get(), column));
        result.append(std::move(values));
    }
    return result;
}

std::optional<QVariantList> SqliteFile::row(const char* sql, const QVariantList& args) {
    QList<QVariantList> found = rows(sql, args);
    if (found.isEmpty())
        return std::nullopt;
    return std::move(found.first());
}

qint64 SqliteFile::lastInsertId() const {
    return sqlite3_last_insert_rowid(_db);
}

// At depth 0 the write lock is taken at once, so waiting happens before body runs. A call made
// inside another finds _depth at 1 and opens savepoint s1; if it throws, only its own writes are
// undone, and the outer body may catch that and go on.
void SqliteFile::transaction(const std::function<void()>& body) {
    const std::string name = "s" + std::to_string(_depth);
    const bool outermost = _depth == 0;
    script(outermost ? "BEGIN IMMEDIATE" : ("SAVEPOINT " + name).c_str());
    ++_depth;
    try {
        body();
    } catch (...) {
        --_depth;
        // ROLLBACK TO undoes the writes but leaves the savepoint open, so it is released as well.
        const std::string undo = outermost ? "ROLLBACK" : "ROLLBACK TO " + name + "; RELEASE " + name;
        // The result is ignored so that the exception from body is the one the caller sees.
        sqlite3_exec(_db, undo.c_str(), nullptr, nullptr, nullptr);
        throw;
    }
    --_depth;
    script(outermost ? "COMMIT" : ("RELEASE " + name).c_str());
}

} // namespace cloud_standin
