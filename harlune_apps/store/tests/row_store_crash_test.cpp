/*
 * Starts a writer process again and again on one database file, kills it while it works, then
 * opens the file and checks what was left behind. The file is kept from run to run, so later runs
 * also check the rows of earlier ones. What the writer printed before the kill is the list of
 * writes that must have survived.
 */
#include "harlune_apps/store/tests/killed_writer.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"

#include <csignal>

using harlune::Db;
using harlune::DbRow;
using harlune::testing::acknowledgedLines;
using harlune::testing::DataFolderTest;
using harlune::testing::killAfterLines;
using harlune::testing::KilledWriter;

namespace {

// Gives the rows that break a rule as JSON texts, so a failed comparison with the empty list
// prints them.
QStringList offendingRows(Db& db, const QString& sql) {
    QStringList found;
    for (const DbRow& row : db.select(sql))
        found.append(QString::fromStdString(row.toJson().dump()));
    return found;
}

class RowStoreCrashTest : public DataFolderTest {};

} // namespace

TEST_F(RowStoreCrashTest, KilledWritersLeaveWholeBatchesUniqueKeysAndEveryAcknowledgedWrite) {
    const QString path = tempPath("crash.db");
    // Makes the file and its app before a writer starts, since records must belong to an app.
    Db::openFile(path)->insert("apps", {{"name", "Cafe"},
                                        {"request", ""},
                                        {"spec", "{}"},
                                        {"port", 0},
                                        {"pin", ""},
                                        {"created_at", 0},
                                        {"updated_at", 0}});
    // Kills at different points of the write loop: at once after the first acknowledgement, and later and
    // later, each some way into a write.
    const int delaysMs[] = {0, 1, 3, 7, 12, 20, 2, 5, 9, 15, 4, 8};
    for (int run = 0; run < int(std::size(delaysMs)); ++run) {
        SCOPED_TRACE(run);
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(ROW_STORE_WRITER_PATH));
        command.arguments = {path, QStringLiteral("r%1").arg(run)};
        // Run 0 kills after 1 line with no delay, run 11 after 45 lines and 8 ms.
        const KilledWriter killed =
            killAfterLines(command, 1 + 4 * run, std::chrono::milliseconds(delaysMs[run]));
        // A writer that had already ended would make the checks below say nothing about a kill.
        ASSERT_TRUE(killed.workingAtKill) << killed.errors.toStdString();
        EXPECT_EQ(killed.exit.signal, SIGKILL);
        const QByteArray& output = killed.output;

        auto db = Db::openFile(path);
        EXPECT_EQ(db->select("PRAGMA integrity_check").value(0).text("integrity_check"), "ok");
        // A batch is written as three rows, so a group of one or two would be a transaction kept
        // in part.
        EXPECT_EQ(offendingRows(
                      *db, "SELECT json_extract(data, '$.batch') AS batch, COUNT(*) AS n FROM app_rows WHERE "
                           "tbl = 'lines' GROUP BY batch HAVING n != 3"),
                  QStringList());
        EXPECT_EQ(offendingRows(
                      *db,
                      "SELECT app_id, tbl, json_extract(data, '$._key') AS k, COUNT(*) AS n FROM app_rows "
                      "WHERE k IS NOT NULL AND coalesce(json_extract(data, '$._deleted'), '') = '' "
                      "GROUP BY app_id, tbl, k HAVING n > 1"),
                  QStringList());
        const QStringList lines = acknowledgedLines(output);
        EXPECT_FALSE(lines.contains("duplicate accepted"));
        for (const QString& line : lines) {
            // Everything after the first space: the key or batch the line acknowledges.
            const QString name = line.section(' ', 1);
            if (line.startsWith("key ")) {
                EXPECT_EQ(
                    db->count("app_rows", {"tbl = 'orders' AND json_extract(data, '$._key') = ?", {name}}), 1)
                    << line;
            } else if (line.startsWith("batch ")) {
                // A batch may also be in the file without its line, if the kill came before the
                // printing; the reverse is a lost write.
                EXPECT_EQ(
                    db->count("app_rows", {"tbl = 'lines' AND json_extract(data, '$.batch') = ?", {name}}), 3)
                    << line;
            } else {
                // Fails on an unknown line, so a change in the writer's output cannot silently
                // skip the checks.
                ADD_FAILURE() << "unexpected output " << line;
            }
        }
    }
}
