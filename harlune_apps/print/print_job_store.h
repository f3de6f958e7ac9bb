#pragma once

#include "harlune_core/data/db_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune {

class Db;

// The named values of a new job.
struct PrintJobNamed {
    // "kitchen", "full", or none when no style was asked for.
    std::optional<QString> style{};
    // Who asked; none for automatic jobs.
    std::optional<QString> by{};
    qint64 createdAt = 0;
};

// Every print of the engine's apps, one row of print_jobs each: which app, printer and record, why, in
// which style, by whom, and how far it got. Jobs are added "waiting" with no tries; the side that serves
// the printing devices moves them on to "taken", "printed" or "failed".
//
// Statements run at once on the connection. Callers run them inside a row transaction (the print queue
// uses its app data's), so they wait for a transaction another change holds open, join the one their own
// change holds, and are committed before anyone is told of the job.
class PrintJobStore {
public:
    static inline const QString reasonAuto = QStringLiteral("auto");
    static inline const QString reasonAsked = QStringLiteral("asked");
    static inline const QString reasonTest = QStringLiteral("test");
    static inline const QString waiting = QStringLiteral("waiting");
    static inline const QString taken = QStringLiteral("taken");
    static inline const QString printed = QStringLiteral("printed");
    static inline const QString failed = QStringLiteral("failed");
    // The table of a test page, whose record id is 0.
    static inline const QString testTable = QStringLiteral("_test");

    virtual ~PrintJobStore() = default;

    // The new job's id. A second automatic job for one app, printer, table and record breaks the unique
    // index: DbError with the constraint's code.
    virtual qint64 add(qint64 appId, const QString& printer, const QString& table, qint64 rowId,
                       const QString& reason, const PrintJobNamed& named) = 0;
    // Deletes the app's jobs created before `before`, in any state.
    virtual void prune(qint64 appId, qint64 before) = 0;
    // Whether the app has an automatic job for that printer and record.
    virtual bool hasAuto(qint64 appId, const QString& printer, const QString& table, qint64 rowId) = 0;
    // The app's newest jobs with every column, newest first, at most `limit`.
    virtual QList<DbRow> recent(qint64 appId, int limit) = 0;
};

// The job store in the engine database's table print_jobs.
class SqlitePrintJobStore : public PrintJobStore {
public:
    // Makes the table and its indexes when they are missing.
    explicit SqlitePrintJobStore(Db& db);
    static void createTable(Db& db);

    Db& db() const { return _db; }

    qint64 add(qint64 appId, const QString& printer, const QString& table, qint64 rowId,
               const QString& reason, const PrintJobNamed& named) override;
    void prune(qint64 appId, qint64 before) override;
    bool hasAuto(qint64 appId, const QString& printer, const QString& table, qint64 rowId) override;
    QList<DbRow> recent(qint64 appId, int limit) override;

private:
    Db& _db;
};

} // namespace harlune
