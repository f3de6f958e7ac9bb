/*
 * Keeps print jobs as rows of one SQLite table, which the constructor makes with its indexes
 * before any other call can need them. Values are bound as parameters instead of being written
 * into the SQL, and reads and deletes stay within one app's rows. No transaction is opened here,
 * so grouping several calls is up to the caller.
 */
#include "harlune_apps/print/print_job_store.h"

#include "harlune_core/data/db.h"

#include <algorithm>

namespace harlune {

namespace {

// A missing text becomes a null QVariant, which keeps "none given" apart from an empty text when
// the row is read back.
QVariant orNull(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

SqlitePrintJobStore::SqlitePrintJobStore(Db& db)
    : _db(db) {
    createTable(db);
}

void SqlitePrintJobStore::createTable(Db& db) {
    // "by" is quoted: BY is a keyword of SQL.
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS print_jobs (id INTEGER PRIMARY KEY AUTOINCREMENT, app_id INTEGER NOT "
        "NULL, "
        "printer TEXT NOT NULL, tbl TEXT NOT NULL, row_id INTEGER NOT NULL, reason TEXT NOT NULL, style "
        "TEXT, "
        "\"by\" TEXT, state TEXT NOT NULL DEFAULT 'waiting', tries INTEGER NOT NULL DEFAULT 0, device TEXT, "
        "taken_at INTEGER, error TEXT, created_at INTEGER NOT NULL, done_at INTEGER)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS print_jobs_state ON print_jobs(app_id, state)"));
    // Only automatic rows are in this index, so an order can be asked for repeatedly on one
    // printer. The rule lasts as long as the row: once it is pruned, the same automatic job can be
    // added again.
    db.execute(
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS print_jobs_auto ON print_jobs(app_id, printer, "
                       "tbl, row_id) WHERE reason = 'auto'"));
}

// State and tries are not passed, so the column defaults make a new job 'waiting' with 0 tries.
qint64 SqlitePrintJobStore::add(qint64 appId, const QString& printer, const QString& table, qint64 rowId,
                                const QString& reason, const PrintJobNamed& named) {
    return _db.insert(QStringLiteral("print_jobs"), {{QStringLiteral("app_id"), appId},
                                                     {QStringLiteral("printer"), printer},
                                                     {QStringLiteral("tbl"), table},
                                                     {QStringLiteral("row_id"), rowId},
                                                     {QStringLiteral("reason"), reason},
                                                     {QStringLiteral("style"), orNull(named.style)},
                                                     {QStringLiteral("by"), orNull(named.by)},
                                                     {QStringLiteral("created_at"), named.createdAt}});
}

void SqlitePrintJobStore::prune(qint64 appId, qint64 before) {
    _db.execute(QStringLiteral("DELETE FROM print_jobs WHERE app_id = ? AND created_at < ?"),
                {appId, before});
}

// State is not looked at: a printed or failed automatic job counts as much as a waiting one.
bool SqlitePrintJobStore::hasAuto(qint64 appId, const QString& printer, const QString& table, qint64 rowId) {
    return !_db.select(
                   QStringLiteral("SELECT id FROM print_jobs WHERE app_id = ? AND printer = ? AND tbl = ? "
                                  "AND row_id = ? AND reason = 'auto' LIMIT 1"),
                   {appId, printer, table, rowId})
                .isEmpty();
}

// SQLite reads a negative LIMIT as no limit, so a negative value is raised to 0 and gives no rows.
// Ordering by id keeps jobs of the same millisecond in the order they were added.
QList<DbRow> SqlitePrintJobStore::recent(qint64 appId, int limit) {
    return _db.select(QStringLiteral("SELECT * FROM print_jobs WHERE app_id = ? ORDER BY id DESC LIMIT ?"),
                      {appId, std::max(limit, 0)});
}

} // namespace harlune
