/*
 * Checks the SQLite print job store against the fixture's database: its table and indexes, adding,
 * looking up, listing and pruning. Jobs go in through the store, by way of the fixture's rawJob,
 * and mostly come out again through plain SELECTs, so a value written to the wrong column cannot
 * hide behind a matching mistake in a read method. Where a job has to be in a state other than
 * waiting, the test sets it with an UPDATE. The last test looks at the connection's journal and
 * sync settings and needs no job.
 */
#include "harlune_apps/print/print_job_store.h"

#include "harlune_apps/print/tests/print_fixture.h"
#include "harlune_core/data/db_error.h"

#include <gtest/gtest.h>

namespace harlune::testing::print_job_store_test {
namespace {

class PrintJobStoreTest : public PrintTest {
protected:
    // The creation time is fixed at 1000, so a test in which age matters calls rawJob instead.
    qint64 autoJob(qint64 app, const char* printer, qint64 rowId, const char* table = "orders") {
        return rawJob(app, printer, QString::fromLatin1(table), rowId, "auto", 1000);
    }
};

TEST_F(PrintJobStoreTest, TheTableHasItsColumnsInOrderAndBothIndexes) {
    const QList<DbRow> columns = db->select(QStringLiteral("PRAGMA table_info(print_jobs)"));
    QStringList described;
    // Each column becomes one text of name and type, followed by the marks that apply, so "state"
    // reads "state TEXT not null = 'waiting'". SQLite reports a default as SQL text, which is why
    // the quotes belong to the expected value.
    for (const DbRow& column : columns)
        described.append(
            QStringLiteral("%1 %2%3%4%5")
                .arg(column.text(QStringLiteral("name")), column.text(QStringLiteral("type")),
                     column.integer(QStringLiteral("notnull")) ? QStringLiteral(" not null") : QString(),
                     column.value(QStringLiteral("dflt_value")).isNull()
                         ? QString()
                         : QStringLiteral(" = ") + column.text(QStringLiteral("dflt_value")),
                     column.integer(QStringLiteral("pk")) ? QStringLiteral(" key") : QString()));
    EXPECT_EQ(described, (QStringList{"id INTEGER key", "app_id INTEGER not null", "printer TEXT not null",
                                      "tbl TEXT not null", "row_id INTEGER not null", "reason TEXT not null",
                                      "style TEXT", "by TEXT", "state TEXT not null = 'waiting'",
                                      "tries INTEGER not null = 0", "device TEXT", "taken_at INTEGER",
                                      "error TEXT", "created_at INTEGER not null", "done_at INTEGER"}));
    // AUTOINCREMENT: ids of deleted jobs are never given again.
    EXPECT_EQ(
        db->select(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")).size(),
        1);

    const auto indexColumns = [&](const char* index) {
        QStringList names;
        for (const DbRow& row : db->select(QStringLiteral("PRAGMA index_info(%1)").arg(QLatin1String(index))))
            names.append(row.text(QStringLiteral("name")));
        return names;
    };
    EXPECT_EQ(indexColumns("print_jobs_state"), (QStringList{"app_id", "state"}));
    EXPECT_EQ(indexColumns("print_jobs_auto"), (QStringList{"app_id", "printer", "tbl", "row_id"}));
    // "partial=1" means that the index has a WHERE clause. The INTEGER primary key is the rowid
    // itself and has no index of its own, so two entries are the whole list.
    QStringList indexes;
    for (const DbRow& row : db->select(QStringLiteral("PRAGMA index_list(print_jobs)")))
        indexes.append(QStringLiteral("%1 unique=%2 partial=%3")
                           .arg(row.text(QStringLiteral("name")))
                           .arg(row.integer(QStringLiteral("unique")))
                           .arg(row.integer(QStringLiteral("partial"))));
    // Sorted by name, so the test does not depend on the order in which SQLite lists the indexes.
    indexes.sort();
    EXPECT_EQ(indexes,
              (QStringList{"print_jobs_auto unique=1 partial=1", "print_jobs_state unique=0 partial=0"}));
}

TEST_F(PrintJobStoreTest, AStoreOverAnExistingTableKeepsItsJobs) {
    const qint64 id = autoJob(1, "kitchen", 5);
    // Building a second store on the same database must neither fail on the table that is already
    // there nor empty it.
    SqlitePrintJobStore again(*db);
    EXPECT_TRUE(again.hasAuto(1, QStringLiteral("kitchen"), QStringLiteral("orders"), 5));
    EXPECT_EQ(storedJob(id).integer(QStringLiteral("row_id")), 5);
}

TEST_F(PrintJobStoreTest, AJobIsAddedWaitingWithNoTriesAndItsNamedValues) {
    const qint64 plain = autoJob(1, "kitchen", 5);
    const qint64 asked = rawJob(1, "bar", QStringLiteral("orders"), 6, "asked", 2000,
                                {.style = QStringLiteral("kitchen"), .by = QStringLiteral("Sam")});
    EXPECT_GT(asked, plain);
    // Comparing the whole row catches a column that is filled when it should be null. Both sides
    // are dumped from JSON, so the line breaks inside the literal make no difference.
    EXPECT_EQ(storedJob(plain).toJson().dump(),
              Json::parse(R"({"id":)" + std::to_string(plain) +
                          R"(,"app_id":1,"printer":"kitchen","tbl":"orders","row_id":5,"reason":"auto",
                  "style":null,"by":null,"state":"waiting","tries":0,"device":null,"taken_at":null,
                  "error":null,"created_at":1000,"done_at":null})")
                  .dump());
    const DbRow row = storedJob(asked);
    EXPECT_EQ(row.text(QStringLiteral("style")), QStringLiteral("kitchen"));
    EXPECT_EQ(row.text(QStringLiteral("by")), QStringLiteral("Sam"));
    EXPECT_EQ(row.text(QStringLiteral("reason")), QStringLiteral("asked"));
    EXPECT_EQ(row.integer(QStringLiteral("created_at")), 2000);
}

TEST_F(PrintJobStoreTest, HasAutoFindsOnlyTheAutomaticJobOfThatAppPrinterAndRecord) {
    autoJob(1, "kitchen", 5);
    rawJob(1, "bar", QStringLiteral("orders"), 5, "asked", 1000);
    // After the first case, the next four each change one part of the key: printer, record, table
    // or app. The last has a matching job, but one that was asked for, so the reason counts too.
    const struct {
        const char* name;
        qint64 app;
        const char* printer;
        const char* table;
        qint64 rowId;
        bool found;
    } cases[] = {
        {"the same printer and record", 1, "kitchen", "orders", 5, true},
        {"another printer", 1, "front", "orders", 5, false},
        {"another record", 1, "kitchen", "orders", 6, false},
        {"another table", 1, "kitchen", "bookings", 5, false},
        {"another app", 2, "kitchen", "orders", 5, false},
        {"a printer with only an asked job", 1, "bar", "orders", 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            jobStore->hasAuto(c.app, QString::fromLatin1(c.printer), QString::fromLatin1(c.table), c.rowId),
            c.found)
            << c.name;
}

TEST_F(PrintJobStoreTest, OnlyOneAutomaticJobPerAppPrinterAndRecordIsStored) {
    autoJob(1, "kitchen", 5);
    try {
        // The duplicate has to come out as a DbError that calls itself a unique violation, so a
        // caller can tell it from a failing disk.
        autoJob(1, "kitchen", 5);
        ADD_FAILURE() << "a second automatic job was stored";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.isUniqueViolation()) << error.sqliteCode();
    }
    // The index covers automatic jobs only, and each app, printer and record apart.
    EXPECT_NO_THROW(rawJob(1, "kitchen", QStringLiteral("orders"), 5, "asked", 1000));
    EXPECT_NO_THROW(rawJob(1, "kitchen", QStringLiteral("orders"), 5, "asked", 1000));
    EXPECT_NO_THROW(autoJob(1, "front", 5));
    EXPECT_NO_THROW(autoJob(1, "kitchen", 6));
    EXPECT_NO_THROW(autoJob(2, "kitchen", 5));
    // One first job, two asked ones and three automatic ones that each differ in printer, record
    // or app. The refused duplicate left no row.
    EXPECT_EQ(storedJobs().size(), 6);
}

TEST_F(PrintJobStoreTest, RecentGivesTheAppsNewestJobsFirstWithEveryColumn) {
    QList<qint64> ids;
    // App 2 gets a job at i = 0, 10, 20 and 30, in between those of app 1. A query that took the
    // newest 30 rows before filtering by app would give just 28 here.
    for (int i = 0; i < 40; ++i) {
        ids.append(rawJob(1, "kitchen", QStringLiteral("orders"), i + 1, "asked", 1000 + i));
        if (i % 10 == 0)
            rawJob(2, "kitchen", QStringLiteral("orders"), i + 1, "asked", 1000 + i);
    }
    const QList<DbRow> rows = jobStore->recent(1, 30);
    QList<qint64> expected;
    for (int i = 39; i >= 10; --i)
        expected.append(ids[i]);
    EXPECT_EQ(idsOf(rows), expected);
    for (const DbRow& row : rows)
        ASSERT_EQ(row.integer(QStringLiteral("app_id")), 1);
    ASSERT_FALSE(rows.isEmpty());
    // All 15 columns of the table come back, so adding a column changes this number as well.
    EXPECT_EQ(rows.first().size(), 15);
    EXPECT_TRUE(jobStore->recent(3, 30).isEmpty());
}

TEST_F(PrintJobStoreTest, PruningRemovesExactlyTheAppsJobsCreatedBeforeTheTimeInAnyState) {
    const qint64 oldWaiting = rawJob(1, "kitchen", QStringLiteral("orders"), 1, "auto", 999);
    const qint64 oldPrinted = rawJob(1, "kitchen", QStringLiteral("orders"), 2, "asked", 500);
    db->execute(QStringLiteral("UPDATE print_jobs SET state = 'printed' WHERE id = ?"), {oldPrinted});
    const qint64 oldTaken = rawJob(1, "bar", QStringLiteral("_test"), 0, "test", 998);
    db->execute(QStringLiteral("UPDATE print_jobs SET state = 'taken', device = 'd1' WHERE id = ?"),
                {oldTaken});
    const qint64 atTime = rawJob(1, "kitchen", QStringLiteral("orders"), 3, "asked", 1000);
    const qint64 later = rawJob(1, "kitchen", QStringLiteral("orders"), 4, "asked", 1001);
    const qint64 otherApp = rawJob(2, "kitchen", QStringLiteral("orders"), 1, "asked", 10);
    // The bound itself is kept: the jobs made at 999, 998 and 500 go whatever their state, and the
    // one made at exactly 1000 stays. App 2's job from time 10 is the oldest of all and stays
    // because prune works on one app.
    jobStore->prune(1, 1000);
    EXPECT_EQ(idsOf(storedJobs()), (QList<qint64>{atTime, later, otherApp}));
    EXPECT_TRUE(storedJob(oldWaiting).isEmpty());
}

// A job counts once it is committed, and a commit must be on the disk before it returns: with a journal
// on disk and full syncing (in any journal mode) a queued job survives a power cut; WAL with NORMAL
// syncing, or no journal, could lose the last commits.
TEST_F(PrintJobStoreTest, TheEngineDatabaseSyncsEveryCommit) {
    const QString journal =
        db->select(QStringLiteral("PRAGMA journal_mode")).value(0).text(QStringLiteral("journal_mode"));
    // The modes left out are "memory" and "off", which keep no journal on disk.
    EXPECT_TRUE((QStringList{"delete", "truncate", "persist", "wal"}).contains(journal))
        << journal.toStdString();
    // SQLite answers with a number: 1 is NORMAL, 2 is FULL and 3 is EXTRA.
    EXPECT_GE(
        db->select(QStringLiteral("PRAGMA synchronous")).value(0).integer(QStringLiteral("synchronous")), 2);
}

} // namespace
} // namespace harlune::testing::print_job_store_test
