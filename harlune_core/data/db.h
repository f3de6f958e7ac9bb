#pragma once

#include "harlune_core/data/db_error.h"
#include "harlune_core/data/db_row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class Clock;
}

namespace harlune {

class DbGate;

// A condition for count: SQL text from code with "?" placeholders, and the values bound to them.
struct DbFilter {
    QString where{};
    QVariantList args{};
};

// A condition and an order for query; rows come newest first unless orderBy says otherwise.
struct DbQuery {
    QString where{};
    QVariantList args{};
    QString orderBy = QStringLiteral("id DESC");
};

// The engine's one SQLite connection. Every engine part reads and writes its state through it, on the
// event loop's thread. Table names, column names, conditions and orders come from code; values always
// travel as bound arguments.
//
// Statements run synchronously: one local connection answers in well under a millisecond, and running
// each operation to its end keeps the single-connection state free of interleaving between awaits.
class Db {
public:
    static constexpr int schemaVersion = 18;
    static constexpr const char* fileName = "harlune.db";

    // The engine's data folder. Replaceable: the desktop state points it at the application-support
    // folder; by default it is $HOME/.harlune, or .harlune in the temporary folder without HOME.
    static std::function<QString()> supportDir;
    static QString defaultSupportDir();
    // The data folder, created with its parents when missing. Throws DbError when it cannot be made.
    static QString ensureSupportDir();

    // Opens (creating when missing) harlune.db in the data folder and brings it to the current schema.
    static std::unique_ptr<Db> open();
    // The same for a database file at a given path; the file is never replaced or truncated, and a
    // file that fails a check is left exactly as it was.
    static std::unique_ptr<Db> openFile(const QString& path);

    // The ordered schema scripts: script N brings version N-1 to N.
    static const QStringList& migrations();

    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    const QString& path() const { return _path; }
    int userVersion();

    // Times written by the database (audit lines, seeds) come from this clock.
    void setClock(const platform::Clock& clock) { _clock = &clock; }
    const platform::Clock& clock() const { return *_clock; }

    QList<DbRow> query(const QString& table, const DbQuery& options = {});
    qint64 count(const QString& table, const DbFilter& filter = {});
    qint64 insert(const QString& table, const DbRow& values);
    qint64 update(const QString& table, qint64 id, const DbRow& changes);
    qint64 deleteById(const QString& table, qint64 id);

    std::optional<QString> getSetting(const QString& key);
    void setSetting(const QString& key, const std::optional<QString>& value);
    void audit(const QString& who, const QString& what);
    // Skills that kept their documents in a knowledge source lose the link; the skills stay.
    void unlinkSkills(qint64 sourceId);

    // First-run data: two assistants, six skills and two automations, once (guarded by agents being empty).
    void seed(const QString& ownerName);

    // Statements of other engine parts (joins, full-text search, JSON functions): SQL from code only.
    QList<DbRow> select(const QString& sql, const QVariantList& args = {});
    // Runs one statement; returns the number of rows it changed.
    qint64 execute(const QString& sql, const QVariantList& args = {});
    qint64 lastInsertId() const;

    // Runs body inside a transaction (a savepoint when one is open already): all of it is kept, or none of
    // it when it throws. Nests. The body must not await: a transaction never spans a suspension of the
    // event loop. The outermost one takes the write lock at once, like begin().
    void transaction(const std::function<void()>& body);

    // A transaction that stays open across awaits, for callers that keep every other statement of theirs
    // out of it until it ends (the row store's gate). It takes the write lock at once, waiting for another
    // program's write like any statement: a read-then-write transaction that took it only at its first
    // write would fail at once when another program wrote in between. begin() throws
    // DbError while any transaction or savepoint is open; a failed commit() leaves the transaction open for
    // rollback(), which never throws and is harmless when SQLite has already ended the transaction itself.
    void begin();
    void commit();
    void rollback();
    // Whether a transaction is open on the connection (also one SQLite has not ended after a failure).
    bool inTransaction() const;

    // The gate of transactions held across awaits: a holder awaits gate().acquire() before begin(); a writer
    // that may run meanwhile awaits gate().pass() and writes before its next await.
    DbGate& gate() { return *_gate; }

    // While the holder of an open transaction waits, a statement that writes is refused, unless the holder
    // runs it inside a Holding: on this one connection it would land inside the transaction and be kept or
    // undone with it. Reads still run.
    class Holding {
    public:
        explicit Holding(Db& db)
            : _db(&db) {
            ++db._holding;
        }
        Holding(Holding&& other) noexcept
            : _db(std::exchange(other._db, nullptr)) {}
        ~Holding() {
            if (_db)
                --_db->_holding;
        }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
        Holding& operator=(Holding&&) = delete;

    private:
        Db* _db = nullptr;
    };
    // The holder's transaction stays open while it waits, from construction to destruction.
    class HolderAway {
    public:
        explicit HolderAway(Db& db)
            : _db(db) {
            _db._holderAway = true;
        }
        ~HolderAway() { _db._holderAway = false; }
        HolderAway(const HolderAway&) = delete;
        HolderAway& operator=(const HolderAway&) = delete;

    private:
        Db& _db;
    };

    // Objects other layers keep per connection (a store, its locks), by a key of theirs. They live exactly
    // as long as this Db, so a later Db at the same address never finds them.
    std::shared_ptr<void>& attachment(const void* key) { return _attachments[key]; }

    sqlite3* handle() const { return _db; }

private:
    Db(sqlite3* db, QString path);
    void migrate();
    void runMigration(const QString& script);
    sqlite3_stmt* prepare(const QString& sql);
    void bindAll(sqlite3_stmt* statement, const QVariantList& args);
    [[noreturn]] void fail(int code, const QString& doing) const;
    void refuseIntrusion(sqlite3_stmt* statement) const;

    sqlite3* _db = nullptr;
    QString _path;
    const platform::Clock* _clock = nullptr;
    std::unique_ptr<class DbStatementCache> _statements;
    int _savepointDepth = 0;
    std::unique_ptr<DbGate> _gate;
    int _holding = 0;                                    // statements of a waiting holder running now
    bool _holderAway = false;                            // a transaction is open while its holder waits
    std::chrono::steady_clock::time_point _waitingSince; // when the wait for another program's lock began
    std::unordered_map<const void*, std::shared_ptr<void>> _attachments;
};

} // namespace harlune
