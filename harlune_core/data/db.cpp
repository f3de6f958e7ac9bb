/*
 * Opens the SQLite file, brings its schema up to date and runs the program's SQL over one
 * connection. Select and execute share one path: prepare takes a statement from the cache or
 * compiles it, refuseIntrusion may turn it away, bindAll fills in the values, and StatementUse
 * resets it at the end. The helpers for rows, settings and the audit build SQL text and go through
 * those two. SQLite errors on that path reach fail, which turns the code into a DbError the owner
 * can read. Transactions nest by means of savepoints.
 */
#include "harlune_core/data/db.h"

#include "harlune_core/data/db_gate.h"

#include "platform/async/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace harlune {

namespace {

// The longest wait for another program's lock before a statement fails as busy.
constexpr auto busyTimeout = std::chrono::seconds(2);

// Waits for another program's lock, trying again every millisecond. SQLite's own wait sleeps up to 100 ms
// between tries, so a program that writes steadily takes the lock back in every gap and starves this one
// until the time-out, failing a write that a steady stream of short ones would have let through.
int waitForLock(void* data, int tries) {
    // The pointer is to the connection's _waitingSince, handed over in openFile. SQLite counts
    // tries from 0 for each new wait, so the first try restarts the clock and an earlier wait
    // doesn't use up this one's two seconds. Returning 0 makes SQLite give up with SQLITE_BUSY; 1
    // makes it try again.
    auto& since = *static_cast<std::chrono::steady_clock::time_point*>(data);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        since = now;
    else if (now - since >= busyTimeout)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}
// At this size the cache is emptied as a whole: the 257th different text finalizes the 256 before
// it.
constexpr qsizetype maxCachedStatements = 256;

// SQLite leaves the handle null when it couldn't even allocate a connection, so there is nothing
// to ask for a message.
QString sqliteMessage(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Names spliced into SQL are only ever code's own identifiers; refuse anything else outright.
const QString& checkedName(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("Invalid database name \"%1\".").arg(name));
    return name;
}

// The quotes let a column share its name with an SQL keyword. Nothing needs escaping inside them,
// as checkedName refuses a name with a quote mark.
QString quoted(const QString& name) {
    return QLatin1Char('"') + checkedName(name) + QLatin1Char('"');
}

// Keeps SQLite's own storage type, and NULL becomes an invalid QVariant, which bindAll writes back
// as NULL. Text and blobs are copied, because SQLite's pointers last only until the next step or
// reset.
QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        // The text must be fetched before its size: this call converts the value to UTF-16, and
        // the byte count then belongs to that form. Two bytes make one QChar, hence the division.
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(statement, column));
        return QString(text, sqlite3_column_bytes16(statement, column) / 2);
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default:
        return QVariant();
    }
}

} // namespace

// Prepared statements by SQL text; the texts come from code, so the set stays small.
class DbStatementCache {
public:
    ~DbStatementCache() { clear(); }
    sqlite3_stmt* find(const QString& sql) const { return _statements.value(sql, nullptr); }
    // Clearing finalizes every cached statement, so a pointer from an earlier find is dead
    // afterwards. That works because select and execute finish with their statement before another
    // one is prepared.
    void add(const QString& sql, sqlite3_stmt* statement) {
        if (_statements.size() >= maxCachedStatements)
            clear();
        _statements.insert(sql, statement);
    }
    void clear() {
        for (sqlite3_stmt* statement : std::as_const(_statements))
            sqlite3_finalize(statement);
        _statements.clear();
    }

private:
    QHash<QString, sqlite3_stmt*> _statements;
};

namespace {

// Resets a statement when the operation that used it ends, whatever way it ends.
struct StatementUse {
    // A statement left in the middle of its rows would keep its read lock, and the cached
    // statement would start its next use with old values still bound.
    sqlite3_stmt* statement;
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

} // namespace

// A replaceable function: putting another one here moves the folder where open() looks for its
// file.
std::function<QString()> Db::supportDir = &Db::defaultSupportDir;

// An unset or empty HOME falls back to the temporary folder. With HOME at /home/me the result is
// /home/me/.harlune.
QString Db::defaultSupportDir() {
    const QByteArray home = qgetenv("HOME");
    const QString base = home.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(home);
    return QDir(base).filePath(QStringLiteral(".harlune"));
}

QString Db::ensureSupportDir() {
    const QString dir = supportDir();
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        throw DbError(QStringLiteral("Couldn't create the data folder %1.").arg(dir));
    return dir;
}

std::unique_ptr<Db> Db::open() {
    return openFile(QDir(ensureSupportDir()).filePath(QString::fromLatin1(fileName)));
}

// SQLITE_OPEN_NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one
// Db at the same time.
std::unique_ptr<Db> Db::openFile(const QString& path) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.toUtf8().constData(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. Even a failed open
        // can leave a handle that has to be closed.
        const QString reason = sqliteMessage(raw);
        sqlite3_close(raw);
        throw DbError(QStringLiteral("Couldn't open the database %1: %2.").arg(path, reason), opened);
    }
    // From here on the Db owns the handle, so every throw below also closes the connection.
    std::unique_ptr<Db> db(new Db(raw, path));
    // SQLite quietly opens a write-protected file for reading only, even when asked for both.
    // Without this check the trouble would show up at the first write.
    if (sqlite3_db_readonly(raw, "main") == 1)
        throw DbError(QStringLiteral("The database %1 cannot be written. Check that the file and its folder "
                                     "can be changed by this user.")
                          .arg(path));
    sqlite3_extended_result_codes(raw, 1);
    // The handler keeps the address of a member, which stays valid because the Db lives on the
    // heap and only the pointer to it is moved.
    sqlite3_busy_handler(raw, waitForLock, &db->_waitingSince);
    db->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Every commit is synced: a queued print or order is on the disk before anyone is told it is.
    db->execute(QStringLiteral("PRAGMA synchronous = FULL"));
    // 64 MB of pages, not SQLite's 2 MB: a month's report over a large shop's orders reads tens of
    // megabytes of rows, which the small cache read again from the file on every run.
    db->execute(QStringLiteral("PRAGMA cache_size = -65536"));
    db->migrate();
    // A write-ahead log costs a commit one sync instead of the rollback journal's several. Switched on
    // only once the file is known to be ours and current: a refused file is left as it was.
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    return db;
}

Db::Db(sqlite3* db, QString path)
    : _db(db)
    , _path(std::move(path))
    , _clock(&platform::systemClock())
    , _statements(std::make_unique<DbStatementCache>())
    , _gate(std::make_unique<DbGate>()) {}

Db::~Db() {
    // The order matters: sqlite3_close refuses to close a connection that still has unfinalized
    // statements, so the cache goes before it.
    _attachments.clear(); // they may still use the connection while they go
    _statements.reset();
    sqlite3_close(_db);
}

// A new file reads as 0, which makes migrate() run every script.
int Db::userVersion() {
    return static_cast<int>(select(QStringLiteral("PRAGMA user_version")).value(0).integer("user_version"));
}

// The script at index n takes the schema from version n to n + 1: a file at 3 with schemaVersion 5
// runs scripts 3 and 4. The first look at the version takes no write lock, so opening a current
// file doesn't hold up other programs.
void Db::migrate() {
    int version = userVersion();
    if (version == schemaVersion)
        return;
    // A newer program wrote this file; relabelling it would hide a schema this one does not know.
    if (version > schemaVersion)
        throw DbError(
            QStringLiteral("The database %1 was made by a newer version of Harlune (schema %2; this "
                           "version reads up to %3). Update Harlune to open it.")
                .arg(_path)
                .arg(version)
                .arg(schemaVersion));
    // Stands outside the try, so a lock that can't be had in time is reported as a file in use and
    // not as a failed migration.
    execute(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        version = userVersion(); // another process may have migrated it meanwhile
        if (version < schemaVersion) {
            const QStringList& scripts = migrations();
            for (int next = version; next < schemaVersion; ++next)
                runMigration(scripts.at(next));
            // The version number is written in the same transaction as the schema changes, so a
            // failure takes both back and the next open starts again from the old version.
            execute(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        }
        execute(QStringLiteral("COMMIT"));
    } catch (const DbError& error) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DbError(QStringLiteral("Couldn't bring the database %1 up to date; it was left as it was. %2")
                          .arg(_path, error.message()),
                      error.sqliteCode());
    }
}

// Prepare compiles just the first statement of a text, so the script is cut at every semicolon. A
// script therefore can't have a semicolon inside a string, a comment or a trigger body, and a
// comment after the last semicolon would be refused as an empty statement.
void Db::runMigration(const QString& script) {
    const QStringList pieces = script.split(QLatin1Char(';'));
    for (const QString& piece : pieces) {
        const QString statement = piece.trimmed();
        if (!statement.isEmpty())
            execute(statement);
    }
}

[[noreturn]] void Db::fail(int code, const QString& doing) const {
    // Extended codes hold the general code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY. The DbError still carries the full code.
    const int primary = code & 0xff;
    // SQLite reads the file's header when it first needs it, so a foreign file opens without
    // complaint and is found out here, by a later statement.
    if (primary == SQLITE_NOTADB)
        throw DbError(
            QStringLiteral("The file %1 is not a Harlune database; it was left untouched.").arg(_path), code);
    // Said with the file's name: a bare "malformed" does not tell the owner which file to restore.
    if (primary == SQLITE_CORRUPT)
        throw DbError(QStringLiteral("The database %1 is damaged and cannot be read (%2).")
                          .arg(_path, sqliteMessage(_db)),
                      code);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DbError(QStringLiteral("The database %1 is in use by another program. Close it and try again.")
                          .arg(_path),
                      code);
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
        throw DbError(QStringLiteral("The database %1 cannot be written. Check that the file and its folder "
                                     "can be changed by this user.")
                          .arg(_path),
                      code);
    throw DbError(QStringLiteral("Database error while %1: %2.").arg(doing, sqliteMessage(_db)), code);
}

// The cache goes by the exact text, so values belong in the arguments: writing them into the SQL
// would compile and cache a new statement for each value.
sqlite3_stmt* Db::prepare(const QString& sql) {
    if (sqlite3_stmt* cached = _statements->find(sql))
        return cached;
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare16_v2(_db, sql.utf16(), static_cast<int>(sql.size() * 2), &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(code, QStringLiteral("preparing \"%1\"").arg(sql.left(120)));
    }
    if (!statement) // text was only white space or a comment
        throw DbError(QStringLiteral("Empty database statement."));
    _statements->add(sql, statement);
    return statement;
}

void Db::bindAll(sqlite3_stmt* statement, const QVariantList& args) {
    // SQLite would treat a missing value as NULL without a word, so a wrong number of arguments is
    // stopped before anything is bound.
    if (args.size() != sqlite3_bind_parameter_count(statement))
        throw DbError(QStringLiteral("A database statement expected %1 values but got %2.")
                          .arg(sqlite3_bind_parameter_count(statement))
                          .arg(args.size()));
    for (int i = 0; i < args.size(); ++i) {
        const QVariant& value = args.at(i);
        // SQLite counts parameters from 1, the list from 0.
        const int index = i + 1;
        int code = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            code = sqlite3_bind_null(statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                code = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                code = sqlite3_bind_int64(statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                code = sqlite3_bind_double(statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy. The local buffer is gone by the
                // time the statement is stepped; the text below needs the same.
                code = sqlite3_bind_blob64(statement, index, bytes.constData(),
                                           static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            // Strings end up here, and so does any type not named above, stored as the text that
            // toString gives.
            default: {
                const QString text = value.toString();
                code = sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2),
                                           SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (code != SQLITE_OK)
            fail(code, QStringLiteral("binding a value"));
    }
}

// While _holderAway is set and _holding is zero, statements that write are turned away and reads
// go through. SQLite counts BEGIN IMMEDIATE as a write, so begin() is refused as well, but a plain
// COMMIT is not. The error carries SQLITE_BUSY, as for a lock held by another program.
void Db::refuseIntrusion(sqlite3_stmt* statement) const {
    if (_holderAway && _holding == 0 && !sqlite3_stmt_readonly(statement))
        throw DbError(
            QStringLiteral("The database is in the middle of another change. Try again in a moment."),
            SQLITE_BUSY);
}

// Collects all rows before it returns, so the statement is free again and a caller may run the
// same SQL while going through the result. A large result is held in memory whole.
QList<DbRow> Db::select(const QString& sql, const QVariantList& args) {
    sqlite3_stmt* statement = prepare(sql);
    refuseIntrusion(statement);
    StatementUse use{statement};
    bindAll(statement, args);
    QList<DbRow> rows;
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
    for (;;) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW)
            fail(code, QStringLiteral("reading \"%1\"").arg(sql.left(120)));
        DbRow row;
        for (int c = 0; c < columns; ++c)
            row.set(names.at(c), columnValue(statement, c));
        rows.append(std::move(row));
    }
    return rows;
}

qint64 Db::execute(const QString& sql, const QVariantList& args) {
    sqlite3_stmt* statement = prepare(sql);
    refuseIntrusion(statement);
    StatementUse use{statement};
    bindAll(statement, args);
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE)
        fail(code, QStringLiteral("running \"%1\"").arg(sql.left(120)));
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE. After any other statement
    // this is still the number from an earlier one, so it means something only for those three.
    return sqlite3_changes64(_db);
}

// Belongs to the connection, not to a table, so read it before another insert takes its place.
qint64 Db::lastInsertId() const {
    return sqlite3_last_insert_rowid(_db);
}

// The outermost call opens a real transaction, and calls made inside its body become savepoints
// tx0, tx1 and so on. An inner failure undoes just the inner work: if the outer body catches the
// exception, it can go on and commit the rest.
void Db::transaction(const std::function<void()>& body) {
    if (!inTransaction()) {
        begin();
        try {
            body();
            commit();
        } catch (...) {
            // Reached when the body throws and also when the commit fails, which can leave the
            // transaction open.
            rollback();
            throw;
        }
        return;
    }
    const QString name = QStringLiteral("tx%1").arg(_savepointDepth);
    execute(QStringLiteral("SAVEPOINT ") + name);
    ++_savepointDepth;
    try {
        body();
    } catch (...) {
        --_savepointDepth;
        // ROLLBACK TO undoes the work but leaves the savepoint in place, so RELEASE has to follow.
        // Calling SQLite directly, with the result ignored, keeps a second error from replacing
        // the one being passed on.
        sqlite3_exec(_db, QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        throw;
    }
    --_savepointDepth;
    // The work now belongs to the surrounding transaction and is lost if that one rolls back.
    execute(QStringLiteral("RELEASE ") + name);
}

// IMMEDIATE takes the write lock at the start, where waitForLock can wait for it. A transaction
// that began by reading could fail at its first write, without any wait, if another program had
// written in between.
void Db::begin() {
    if (inTransaction())
        throw DbError(QStringLiteral("A database transaction is already open."));
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Db::commit() {
    execute(QStringLiteral("COMMIT"));
}

// Does nothing when SQLite has already rolled back by itself, as it may after a full disk or an
// I/O error, and throws nothing, so a catch block can call it.
void Db::rollback() {
    if (inTransaction())
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Asks SQLite instead of keeping a flag, so the answer is right even after a rollback that SQLite
// made by itself.
bool Db::inTransaction() const {
    return sqlite3_get_autocommit(_db) == 0;
}

// The table name is checked, but where and orderBy go into the SQL as they stand. They must be
// text from code, with a ? for each value in args.
QList<DbRow> Db::query(const QString& table, const DbQuery& options) {
    QString sql = QStringLiteral("SELECT * FROM ") + quoted(table);
    if (!options.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + options.where;
    if (!options.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + options.orderBy;
    return select(sql, options.args);
}

qint64 Db::count(const QString& table, const DbFilter& filter) {
    QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM ") + quoted(table);
    if (!filter.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter.where;
    const QList<DbRow> rows = select(sql, filter.args);
    return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("n"));
}

qint64 Db::insert(const QString& table, const DbRow& values) {
    // SQLite has no form for an empty list of columns, so a row of defaults needs its own
    // statement.
    if (values.isEmpty()) {
        execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table)));
        return lastInsertId();
    }
    QStringList names;
    QStringList marks;
    QVariantList args;
    // The three lists grow together, so each ? lines up with its column. Columns at and who give
    // ("at", "who") VALUES (?, ?).
    for (const auto& [name, value] : values.columns()) {
        names.append(quoted(name));
        marks.append(QStringLiteral("?"));
        args.append(value);
    }
    execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            args);
    return lastInsertId();
}

// Returns 0 when no row has this id, and also for empty changes, which would otherwise leave SET
// with nothing after it. A row counts even if its new values equal the old.
qint64 Db::update(const QString& table, qint64 id, const DbRow& changes) {
    if (changes.isEmpty())
        return 0;
    QStringList sets;
    QVariantList args;
    for (const auto& [name, value] : changes.columns()) {
        sets.append(quoted(name) + QStringLiteral(" = ?"));
        args.append(value);
    }
    // The id comes last because its ? stands after those of the SET list.
    args.append(id);
    return execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(quoted(table), sets.join(QStringLiteral(", "))),
        args);
}

// The count leaves out rows that a foreign key removes along with this one.
qint64 Db::deleteById(const QString& table, qint64 id) {
    return execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quoted(table)), {id});
}

// A missing key and a stored NULL both give nullopt; an empty text is a value and is returned.
std::optional<QString> Db::getSetting(const QString& key) {
    const QList<DbRow> rows = select(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
    if (rows.isEmpty() || rows.first().value(QStringLiteral("value")).isNull())
        return std::nullopt;
    return rows.first().text(QStringLiteral("value"));
}

// Passing nullopt keeps the key with a NULL value, which getSetting reads as not set.
void Db::setSetting(const QString& key, const std::optional<QString>& value) {
    execute(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"),
            {key, value ? QVariant(*value) : QVariant()});
}

// Written on the same connection, so inside an open transaction the entry is undone along with the
// change it describes.
void Db::audit(const QString& who, const QString& what) {
    insert(QStringLiteral("audit"), {{QStringLiteral("at"), _clock->nowMs()},
                                     {QStringLiteral("who"), who},
                                     {QStringLiteral("what"), what}});
}

// The skills themselves stay; they just lose their link to the source.
void Db::unlinkSkills(qint64 sourceId) {
    execute(QStringLiteral("UPDATE skills SET source_id = NULL WHERE source_id = ?"), {sourceId});
}

} // namespace harlune
