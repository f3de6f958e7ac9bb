/*
 * Starts a separate writer program on the fixture's SQLite database, kills it or races two of
 * them, and compares what is left with what the writers reported on standard output. A reported
 * line is a promise: the step it names must be found in the database, while the step under way at
 * the kill may have happened or not, but not by half. The kill tests drop the manager, run and
 * kill the writer, build a new manager, check the raw state, and only then call init(), whose
 * clearing of the apps folder is checked last. The race test holds both writers at a starting line
 * and counts the outcomes.
 */
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_apps/manager/tests/written_photo.h"
#include "harlune_apps/store/tests/killed_writer.h"
#include "harlune_model/apps/app_draft.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <cstring>
#include <map>
#include <set>

namespace harlune::testing::crash_test {
namespace {

using platform::testing::runTask;

// Gives each row of a query that should find nothing as JSON text. Comparing the list with an
// empty QStringList then prints the very rows that broke the rule, not just their number.
QStringList offending(Db& db, const QString& sql) {
    QStringList found;
    for (const DbRow& row : db.select(sql))
        found.append(QString::fromStdString(row.toJson().dump()));
    return found;
}

// What a killed writer had finished, from its complete lines.
struct Acknowledged {
    std::set<qint64> made;
    std::set<qint64> deleted;
    // A delete that was announced but perhaps not finished. Such an app may be there or gone, so
    // checkAfterKill asks nothing more of its row.
    std::set<qint64> deleting;
    std::set<qint64> undone;
    // This map and the others with one value per app keep the last line read, since a later line
    // for the same app overwrites the earlier one. Only photos collects every reference.
    std::map<qint64, QString> names;      // the layout name of the last finished save
    std::map<qint64, QString> versions;   // the note of the newest version kept
    std::map<QString, qint64> keys;       // "<app>|<key>" to the record it made
    std::map<qint64, QString> drafts;     // the owner's last message in the saved draft
    std::map<qint64, QStringList> photos; // "/files/<name>" references named by records
    std::map<qint64, qint64> created;     // apps made from a template, with their number of records
    QStringList strange;

    // Splits each line at its spaces and files it by its first word. For example "key 7 k1 42"
    // becomes keys["7|k1"] = 42, and "spec 7 Shop-saved" becomes names[7] = "Shop-saved".
    explicit Acknowledged(const QStringList& lines) {
        for (const QString& line : lines) {
            const QStringList part = line.split(QLatin1Char(' '));
            const QString kind = part.value(0);
            const qint64 id = part.value(1).toLongLong();
            // The number of parts is checked along with the word, so a line with a part too many
            // or too few ends up in strange, which the tests expect to be empty, and is not half
            // read.
            if (kind == QStringLiteral("app") && part.size() == 2)
                made.insert(id);
            else if (kind == QStringLiteral("deleting") && part.size() == 2)
                deleting.insert(id);
            else if (kind == QStringLiteral("deleted") && part.size() == 2)
                deleted.insert(id);
            else if (kind == QStringLiteral("undo") && part.size() == 2)
                undone.insert(id);
            else if (kind == QStringLiteral("spec") && part.size() == 3)
                names[id] = part[2];
            else if (kind == QStringLiteral("version") && part.size() == 3)
                versions[id] = part[2];
            else if (kind == QStringLiteral("draft") && part.size() == 3)
                drafts[id] = part[2];
            else if ((kind == QStringLiteral("photo") || kind == QStringLiteral("logo")) && part.size() == 3)
                photos[id].append(part[2]);
            else if (kind == QStringLiteral("created") && part.size() == 3)
                created[id] = part[2].toLongLong();
            else if (kind == QStringLiteral("key") && part.size() == 4)
                keys[part[1] + QLatin1Char('|') + part[2]] = part[3].toLongLong();
            else
                strange.append(line);
        }
    }
};

// Adds to the fixture the killing of a writer and the checks on what it leaves. An ASSERT in one
// of these helpers ends only that helper; the calling test goes on with its next step.
class ManagerCrashTest : public ManagerFixture {
protected:
    // A writer over the fixture's database, killed after `lines` steps and `delayMs` into the next.
    KilledWriter killedAfter(int lines, int delayMs, const QString& run, const QStringList& mode) {
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(MANAGER_WRITER_PATH));
        command.arguments = QStringList{db->path(), run} + mode;
        KilledWriter killed = killAfterLines(command, lines, std::chrono::milliseconds(delayMs));
        // A writer that had already ended by itself would make the checks pass without any
        // interrupted step, so that counts as a failure and shows the end of its error output.
        EXPECT_TRUE(killed.workingAtKill)
            << killed.output.toStdString() << killed.errors.right(2000).toStdString();
        return killed;
    }

    // Reads the row from the database and not through the manager, so the checks see what is
    // stored, whatever the manager holds in memory. Empty means that the app has no row.
    std::optional<BuiltApp> appRow(qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
        if (rows.isEmpty())
            return std::nullopt;
        return BuiltApp::fromValue(rows.first().toJson());
    }

    // Everything the killed writer finished is there, and nothing half done.
    void checkAfterKill(const Acknowledged& done) {
        EXPECT_EQ(db->select(QStringLiteral("PRAGMA integrity_check"))
                      .value(0)
                      .text(QStringLiteral("integrity_check")),
                  QStringLiteral("ok"));
        // Lists keys held by more than one live record of the same app and table. A record marked
        // in _deleted does not count, and coalesce turns a missing mark into '', so records that
        // never had one are counted as live.
        EXPECT_EQ(offending(*db, QStringLiteral(
                                     "SELECT app_id, tbl, json_extract(data, '$._key') AS k, COUNT(*) AS n "
                                     "FROM app_rows WHERE k IS NOT NULL AND "
                                     "coalesce(json_extract(data, '$._deleted'), '') = '' "
                                     "GROUP BY app_id, tbl, k HAVING n > 1")),
                  QStringList());
        // A delete is whole: an app without its row has no records, skills, versions or draft either.
        EXPECT_EQ(offending(*db, QStringLiteral("SELECT DISTINCT app_id FROM app_rows WHERE app_id NOT IN "
                                                "(SELECT id FROM apps)")),
                  QStringList());
        // Skills with a null app_id belong to no app and are left out.
        EXPECT_EQ(
            offending(*db, QStringLiteral("SELECT DISTINCT app_id FROM skills WHERE app_id IS NOT NULL AND "
                                          "app_id NOT IN (SELECT id FROM apps)")),
            QStringList());
        QStringList strayKeys;
        // The LIKE below takes in every per-app setting; this pattern narrows it to the two that
        // must go with the app. "app.7.draft" gives 7, which must have a row, while
        // "app.7.draft.x" does not match and is passed over.
        static const QRegularExpression perApp(QStringLiteral("^app\\.([0-9]+)\\.(versions|draft)$"));
        for (const DbRow& row :
             db->select(QStringLiteral("SELECT key FROM settings WHERE key LIKE 'app.%'"))) {
            const QRegularExpressionMatch match = perApp.match(row.text(QStringLiteral("key")));
            if (match.hasMatch() && !appRow(match.captured(1).toLongLong()))
                strayKeys.append(match.captured(0));
        }
        EXPECT_EQ(strayKeys, QStringList());

        for (const qint64 id : done.made) {
            const std::optional<BuiltApp> row = appRow(id);
            // Tested before deleting, because an app whose delete was both announced and finished
            // must be held to the stricter rule that its row is gone.
            if (done.deleted.contains(id)) {
                EXPECT_FALSE(row) << "deleted app " << id;
                continue;
            }
            if (done.deleting.contains(id))
                continue; // either whole or gone, checked above
            ASSERT_TRUE(row) << "app " << id;
            AppSpec spec;
            ASSERT_NO_THROW(spec = row->spec()) << "app " << id;
            ASSERT_EQ(spec.tables.size(), 1u) << "app " << id;
            // Only apps with a finished save have a name to compare. After a reported undo,
            // "Shop-saved" loses its last six characters and the stored name must be "Shop".
            if (const auto name = done.names.find(id); name != done.names.end()) {
                // The undo put the layout from before the save back.
                const QString expected = done.undone.contains(id)
                                             ? name->second.chopped(int(std::strlen("-saved")))
                                             : name->second;
                if (done.undone.contains(id)) {
                    EXPECT_EQ(QString::fromStdString(spec.name), expected) << "app " << id;
                } else {
                    // Without a reported undo both names are right: the kill can fall after the
                    // undo was stored but before its line was written. With "Shop-saved" expected,
                    // a stored "Shop-saved" or "Shop" passes and any other name fails.
                    EXPECT_TRUE(QString::fromStdString(spec.name) == expected ||
                                QString::fromStdString(spec.name) + QStringLiteral("-saved") == expected)
                        << "app " << id << " is named " << spec.name;
                }
            }
            if (const auto asked = done.drafts.find(id); asked != done.drafts.end()) {
                const std::optional<AppDraft> draft = manager->draft(id);
                ASSERT_TRUE(draft) << "app " << id;
                ASSERT_FALSE(draft->chat.empty()) << "app " << id;
                EXPECT_EQ(draft->chat.back().text, asked->second) << "app " << id;
            }
            if (const auto note = done.versions.find(id); note != done.versions.end()) {
                const std::vector<AppVersion> kept = manager->versions(id);
                ASSERT_FALSE(kept.empty()) << "app " << id;
                // The newest version stands at the front of the list, so it is the one compared
                // with the last reported note.
                EXPECT_EQ(kept.front().note, note->second) << "app " << id;
            }
        }
        // The records of a deleted app went with it, so keys of apps without a row are skipped.
        // For the others, the key must lead to exactly one record, and to the same id the writer
        // was given.
        for (const auto& [both, record] : done.keys) {
            const qint64 id = both.section(QLatin1Char('|'), 0, 0).toLongLong();
            if (!appRow(id))
                continue;
            // The section from 1 on takes everything after the first bar, so a key that itself
            // contains a bar still comes out entire.
            const QList<DbRow> rows = db->select(
                QStringLiteral(
                    "SELECT id FROM app_rows WHERE app_id = ? AND json_extract(data, '$._key') = ?"),
                {id, both.section(QLatin1Char('|'), 1)});
            ASSERT_EQ(rows.size(), 1) << both.toStdString();
            EXPECT_EQ(rows.first().integer(QStringLiteral("id")), record) << both.toStdString();
        }
    }

    // Every photo a record or the layout of a live app names is there, whole.
    void checkNamedPhotos(const Acknowledged& done) {
        static const QByteArray whole = writtenPhoto();
        for (const DbRow& row : db->select(QStringLiteral("SELECT app_id, json_extract(data, '$.photo') AS "
                                                          "photo FROM app_rows WHERE photo IS NOT NULL "
                                                          "AND app_id IN (SELECT id FROM apps)"))) {
            const QString reference = row.text(QStringLiteral("photo"));
            ASSERT_TRUE(reference.startsWith(QStringLiteral("/files/"))) << reference.toStdString();
            // Cuts off "/files" but keeps the slash after it: "/files/a.jpg" leaves "/a.jpg",
            // which joins straight onto the folder path.
            QFile file(manager->filesDir(row.integer(QStringLiteral("app_id"))) + reference.mid(6));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << reference.toStdString();
            EXPECT_TRUE(file.readAll() == whole) << reference.toStdString() << " is not whole";
        }
        // Searches the stored layout as plain text, so a reference is found wherever in the layout
        // it stands. The closing quote is not in the character set and ends the match.
        static const QRegularExpression named(QStringLiteral("/files/[A-Za-z0-9_.-]+"));
        for (const DbRow& row : db->select(QStringLiteral("SELECT id, spec FROM apps"))) {
            const QString spec = row.text(QStringLiteral("spec"));
            for (const QRegularExpressionMatch& match : named.globalMatch(spec)) {
                QFile file(manager->filesDir(row.integer(QStringLiteral("id"))) + match.captured(0).mid(6));
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << match.captured(0).toStdString();
                EXPECT_TRUE(file.readAll() == whole) << match.captured(0).toStdString() << " is not whole";
            }
        }
        // The loops above start from what the database names; this one starts from what the writer
        // reported, so a reported photo must exist even if no record names it. Only its presence
        // is tested here.
        for (const auto& [id, references] : done.photos) {
            if (!appRow(id))
                continue;
            for (const QString& reference : references) {
                EXPECT_TRUE(QFileInfo::exists(manager->filesDir(id) + reference.mid(6)))
                    << reference.toStdString();
            }
        }
    }

    // After start-up the apps folder holds only the folders of apps that have a row, each still whole.
    void checkSweptFolders() {
        // Hidden entries and plain files are listed too, so a leftover of any kind is noticed. A
        // name that is not a number fails without a look at the database.
        const QStringList entries =
            QDir(appsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : entries) {
            bool number = false;
            const qint64 id = name.toLongLong(&number);
            EXPECT_TRUE(number && appRow(id)) << "left in the apps folder: " << name.toStdString();
        }
    }
};

TEST_F(ManagerCrashTest, KilledAtAnyMomentTheDatabaseAndTheAppsFolderStayWhole) {
    // Kills at once after the first line, and later and later into the loop (a round is about a dozen
    // steps), each some way into a step.
    const int delaysMs[] = {0, 2, 5, 9, 15, 1, 4, 7, 12, 18, 3, 10};
    // Run 0 waits for 1 line and run 11 for 1 + 3 * 11 = 34, so the kills spread over several
    // rounds of the writer's loop. The database is carried from run to run, and the run's own
    // prefix goes to the writer.
    for (int run = 0; run < int(std::size(delaysMs)); ++run) {
        SCOPED_TRACE(run);
        manager.reset(); // the writer is the only one working on the database meanwhile
        const KilledWriter written = killedAfter(1 + 3 * run, delaysMs[run], QStringLiteral("r%1").arg(run),
                                                 {QStringLiteral("mixed")});
        // Shows that the writer died of the kill and not of an error of its own.
        EXPECT_EQ(written.exit.signal, SIGKILL);
        const Acknowledged done(acknowledgedLines(written.output));
        EXPECT_EQ(done.strange, QStringList());

        // The same connection as before: the writer's work is read from the file as it was left.
        makeManager();
        // These checks must come before init(), or the work done at start-up could hide what the
        // kill left behind.
        checkAfterKill(done);
        checkNamedPhotos(done);
        runTask(manager->init());
        checkSweptFolders();
        // Looks at the folder after the sweep: an app that is still there and has a finished save
        // must have kept its notes file at the full 20 * 64 = 1280 bytes. A missing file has size
        // 0 and fails as well.
        for (const qint64 id : done.made) {
            if (appRow(id) && done.names.contains(id)) {
                EXPECT_EQ(QFileInfo(manager->filesDir(id) + QStringLiteral("/notes.txt")).size(), 20 * 64)
                    << "app " << id;
            }
        }
        runTask(manager->close());
    }
}

// Apps made from a template and deleted again, killed at any moment: an app is there with all its example
// records or not at all, and start-up clears what an unfinished creation or deletion left in the folder.
TEST_F(ManagerCrashTest, KilledWhileCreatingAndDeletingAppsLeavesWholeAppsOrNone) {
    const int delaysMs[] = {0, 3, 8, 15, 25, 40, 60, 90};
    // The number of example records, learned from the first reported creation and kept across
    // runs. Until one is known, the check for half-made apps is skipped.
    std::optional<qint64> records;
    qsizetype finished = 0;
    for (int run = 0; run < int(std::size(delaysMs)); ++run) {
        SCOPED_TRACE(run);
        manager.reset();
        const KilledWriter written = killedAfter(1 + run, delaysMs[run], QStringLiteral("c%1").arg(run),
                                                 {QStringLiteral("create"), QString::number(firstPort)});
        EXPECT_EQ(written.exit.signal, SIGKILL);
        const Acknowledged done(acknowledgedLines(written.output));
        EXPECT_EQ(done.strange, QStringList());
        finished += qsizetype(done.created.size());
        for (const auto& [id, count] : done.created) {
            EXPECT_GT(count, 0);
            if (records) {
                EXPECT_EQ(count, *records) << "every app of the template starts with the same records";
            }
            records = count;
        }

        makeManager();
        checkAfterKill(done);
        // Covers every app that has a row, also one whose creation was stored but not reported.
        // Fewer records than the template gives would mean that the app and its records were not
        // stored together.
        if (records) {
            for (const BuiltApp& left : manager->apps()) {
                EXPECT_EQ(db->count(QStringLiteral("app_rows"),
                                    DbFilter{QStringLiteral("app_id = ?"), {qint64(left.id())}}),
                          *records)
                    << "app " << left.id() << " is half made";
            }
        }
        runTask(manager->init());
        checkSweptFolders();
        // What a run left goes, so the next run finds the writer's ports free.
        for (const BuiltApp& left : manager->apps())
            runTask(manager->deleteApp(left.id()));
        EXPECT_TRUE(manager->apps().empty());
        runTask(manager->close());
    }
    // Guards against a test that proves nothing: if each kill came before the first reported
    // creation, no record count would ever have been compared.
    EXPECT_GT(finished, 0);
}

// Two programs add records under the same keys at the same moment: each key makes one record, and every
// add that made one names that record.
TEST_F(ManagerCrashTest, RacingAddsOfOneKeyLeaveOneRecord) {
    Json layout = AppSpec().toJson();
    layout["name"] = "Race";
    layout["tables"] = Json::array({{{"id", "items"},
                                     {"name", "Items"},
                                     {"fields", {{{"id", "name"}, {"label", "Name"}, {"type", "text"}}}}}});
    const qint64 id = addApp(QStringLiteral("Race"), firstPort, QStringLiteral("stopped"),
                             QString::fromStdString(layout.dump()));
    manager.reset();
    constexpr int kKeys = 150;

    std::vector<std::unique_ptr<platform::ChildProcess>> writers;
    // Sized before the handlers are set and not resized after that, as each handler writes to its
    // own element through a reference to the vector. The index is captured by value because the
    // loop variable changes.
    std::vector<QByteArray> outputs(2);
    std::vector<QByteArray> errors(2);
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        auto writer = std::make_unique<platform::ChildProcess>();
        // The writer waits for "go" on its standard input, so that input has to stay open after
        // the start.
        writer->keepInputOpen();
        writer->setOutputHandler(
            [&outputs, &errors, n](platform::OutputChannel channel, const QByteArray& piece) {
                if (channel == platform::OutputChannel::standardOutput)
                    outputs[n] += piece;
                else
                    errors[n] += piece;
            });
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(MANAGER_WRITER_PATH));
        command.arguments = {db->path(), QStringLiteral("w%1").arg(n), QStringLiteral("keys"),
                             QString::number(id), QString::number(kKeys)};
        runTask(writer->start(command));
        writers.push_back(std::move(writer));
    }
    // Neither writer is let go until both are ready. Otherwise the first could finish its keys
    // while the second was still starting, and there would be no race.
    ASSERT_TRUE(
        runEventsUntil([&] { return outputs[0].startsWith("ready\n") && outputs[1].startsWith("ready\n"); },
                       std::chrono::seconds(10)));
    for (auto& writer : writers)
        writer->writeInput("go\n");
    for (std::size_t n = 0; n < writers.size(); ++n) {
        const platform::ProcessExit exit = runTask(writers[n]->waitForExit(), std::chrono::seconds(30));
        EXPECT_EQ(exit.code, 0) << errors[n].right(2000).toStdString();
    }

    std::map<QString, std::set<qint64>> made;
    int refused = 0;
    // Counted apart from the sets, which would hide a repeat: if both writers reported the same
    // record for k5, its set would still hold one id, but the count would be 151 and not 150.
    int madeLines = 0;
    for (const QByteArray& output : outputs) {
        for (const QString& line : acknowledgedLines(output)) {
            const QStringList part = line.split(QLatin1Char(' '));
            if (part.value(0) == QStringLiteral("key")) {
                made[part.value(2)].insert(part.value(3).toLongLong());
                ++madeLines;
            } else if (part.value(0) == QStringLiteral("refused"))
                ++refused;
            else
                EXPECT_EQ(line, QStringLiteral("ready"));
        }
    }
    // Finds keys with more than one record. A key with none forms no group and cannot show up
    // here, so the total and the look at k0 to k149 below are needed as well.
    EXPECT_EQ(
        offending(*db, QStringLiteral("SELECT json_extract(data, '$._key') AS k, COUNT(*) AS n FROM app_rows "
                                      "WHERE app_id = %1 GROUP BY k HAVING n != 1")
                           .arg(id)),
        QStringList());
    EXPECT_EQ(db->count(QStringLiteral("app_rows"), DbFilter{QStringLiteral("app_id = ?"), {id}}), kKeys);
    for (int n = 0; n < kKeys; ++n) {
        const QString key = QStringLiteral("k%1").arg(n);
        const QList<DbRow> rows = db->select(
            QStringLiteral("SELECT id FROM app_rows WHERE app_id = ? AND json_extract(data, '$._key') = ?"),
            {id, key});
        ASSERT_EQ(rows.size(), 1) << key.toStdString();
        // A key that no writer reported gives an empty set here, and one reported with two
        // different ids gives a set of two. Both differ from the single stored id.
        EXPECT_EQ(made[key], std::set<qint64>{rows.first().integer(QStringLiteral("id"))})
            << key.toStdString();
    }
    // Each key was added by both: one add made its record, the other was refused.
    EXPECT_EQ(madeLines, kKeys);
    // Two writers with 150 keys each make 300 adds, so 150 made and 150 refused account for all of
    // them and none was lost without a line.
    EXPECT_EQ(refused, kKeys);
}

} // namespace
} // namespace harlune::testing::crash_test
