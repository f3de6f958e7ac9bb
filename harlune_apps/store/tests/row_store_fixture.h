#pragma once

#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QStringList>

#include <sqlite3.h>

namespace harlune::testing {

// Every statement that runs on a connection while it lives: its text as prepared, and the text with the
// bound values written in (so the order of the arguments shows).
class StatementLog {
public:
    explicit StatementLog(sqlite3* db)
        : _db(db) {
        sqlite3_trace_v2(_db, SQLITE_TRACE_STMT, &StatementLog::record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(_db, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    QStringList prepared;
    QStringList expanded;

private:
    static int record(unsigned, void* self, void* statement, void*) {
        auto* log = static_cast<StatementLog*>(self);
        auto* prepared = static_cast<sqlite3_stmt*>(statement);
        log->prepared.append(QString::fromUtf8(sqlite3_sql(prepared)));
        char* expanded = sqlite3_expanded_sql(prepared);
        log->expanded.append(QString::fromUtf8(expanded));
        sqlite3_free(expanded);
        return 0;
    }

    sqlite3* _db = nullptr;
};

// The ids of rows, in their order.
inline QList<qint64> idsOf(const QList<DbRow>& rows) {
    QList<qint64> ids;
    for (const DbRow& row : rows)
        ids.append(row.integer(QStringLiteral("id")));
    return ids;
}

// A match on a top-level field of the record data.
inline RowMatch fieldMatch(const char* key, RowComparison comparison, QVariant operand) {
    return RowMatch{.value = RowValue{.key = QString::fromLatin1(key)},
                    .comparison = comparison,
                    .operand = std::move(operand)};
}

// A few turns of the event loop, for work that resumes on a later turn.
inline void turnEventLoop() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A fresh engine database with apps 1 and 2 (records must belong to an app) and its row store.
class RowStoreTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        for (const char* name : {"Cafe", "Salon"}) {
            db->insert(QStringLiteral("apps"), {{QStringLiteral("name"), QString::fromLatin1(name)},
                                                {QStringLiteral("request"), QString()},
                                                {QStringLiteral("spec"), QStringLiteral("{}")},
                                                {QStringLiteral("port"), 0},
                                                {QStringLiteral("pin"), QString()},
                                                {QStringLiteral("created_at"), 0},
                                                {QStringLiteral("updated_at"), 0}});
        }
    }

    SqliteRowStore& store() { return SqliteRowStore::of(*db); }

    template <typename T>
    static T run(QCoro::Task<T> task) {
        return platform::testing::runTask(std::move(task), std::chrono::seconds(5));
    }

    qint64 add(qint64 appId, const QString& table, const QString& data, qint64 at = 1'000) {
        return run(store().add(appId, table, data, at, at));
    }
    // The data of one record as stored, or an empty text when it is gone.
    QString dataOf(qint64 id) {
        const QList<DbRow> rows = db->select(QStringLiteral("SELECT data FROM app_rows WHERE id = ?"), {id});
        return rows.isEmpty() ? QString() : rows.first().text(QStringLiteral("data"));
    }
    qint64 rowCount() { return db->count(QStringLiteral("app_rows")); }

    std::unique_ptr<Db> db;
};

} // namespace harlune::testing
