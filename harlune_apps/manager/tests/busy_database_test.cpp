/*
 * Checks that the manager refuses writes with a plain message while another program has the
 * database locked, and that nothing is lost by it. An app is set up and started first, then Holder
 * runs a child process that takes the lock, the writes are tried, and Holder is told to commit
 * before the same steps are tried again. That order matters: the setup needs a free database, and
 * the refusals prove something only once the child has reported that it holds the lock.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_apps/store/tests/killed_writer.h"
#include "harlune_core/data/db_error.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace harlune::testing::busy_database_test {
namespace {

using platform::testing::runTask;

const char* const kItems = R"({"name": "Corner Shop", "tables": [
  {"id": "items", "title": "Items", "fields": [{"id": "name", "label": "Name", "type": "text"}]}]})";

// Layouts made here differ in the name alone, so the name is enough to tell which one is stored or
// restored.
AppSpec layoutNamed(const std::string& name) {
    Json spec = Json::parse(kItems);
    spec["name"] = name;
    return AppSpec::fromJson(spec);
}

// Another program that holds the database in a write transaction until it is told to commit.
class Holder {
public:
    explicit Holder(const QString& path) {
        // commit() writes to the child's standard input later, so the input has to stay open from
        // the start.
        _process.keepInputOpen();
        // Set before the start so that no early output is missed. It captures `this`, so a Holder
        // has to stay where it was built.
        _process.setOutputHandler([this](platform::OutputChannel channel, const QByteArray& piece) {
            if (channel == platform::OutputChannel::standardOutput)
                output += piece;
        });
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(DATABASE_HOLDER_PATH));
        command.arguments = {path, QStringLiteral("held.by.another")};
        runTask(_process.start(command));
    }
    bool holding() {
        // The wait also ends when the child exits, so the output is looked at once more: a child
        // that died without printing the word must not pass for one that holds the lock.
        return runEventsUntil([this] { return output.contains("held\n") || !_process.running(); },
                              std::chrono::seconds(10)) &&
               output.contains("held\n");
    }
    platform::ProcessExit commit() {
        _process.writeInput("commit\n");
        return runTask(_process.waitForExit(), std::chrono::seconds(10));
    }
    QByteArray output;

private:
    // Declared after `output` and so destroyed before it; a piece arriving late still finds the
    // byte array alive.
    platform::ChildProcess _process;
};

class BusyDatabaseTest : public ManagerFixture {
protected:
    // What a refused step said and how long it took to say it.
    struct Refusal {
        std::optional<QString> message;
        qint64 ms = 0;
    };
    // Catches DbError and lets other exceptions through to fail the test. A step that succeeds
    // leaves the message unset, which then differs from inUse().
    Refusal refusalOf(const std::function<void()>& step) {
        Refusal refusal;
        QElapsedTimer took;
        took.start();
        try {
            step();
        } catch (const DbError& error) {
            refusal.message = error.message();
        }
        refusal.ms = took.elapsed();
        return refusal;
    }
    QString inUse() const {
        return QStringLiteral("The database %1 is in use by another program. Close it and try again.")
            .arg(db->path());
    }
    std::vector<std::string> itemNames(qint64 app) {
        std::vector<std::string> found;
        AppData::RowsOptions options;
        options.manager = true;
        for (const Json& row : runTask(manager->dataOf(app)->rows(QStringLiteral("items"), options)))
            found.push_back(row.value("name", ""));
        return found;
    }
    // The test uses the key "cake" twice, first for the refused add and then for the one that
    // succeeds.
    qint64 addItem(qint64 app, const char* name, const char* key) {
        AddOptions options;
        options.manager = true;
        options.dedupe = false;
        options.key = QString::fromLatin1(key);
        return runTask(manager->dataOf(app)->add(QStringLiteral("items"), Json{{"name", name}}, options));
    }
};

TEST_F(BusyDatabaseTest, AnotherProgramHoldingTheDatabaseGivesInUseAndNothingIsLost) {
    const qint64 shop = addApp(QStringLiteral("Corner Shop"), firstPort, QStringLiteral("stopped"),
                               QString::fromUtf8(kItems));
    runTask(manager->saveSpec(shop, layoutNamed("Corner Shop")));
    // The stored version bears another name than the live layout, so a later undo shows in the
    // name.
    manager->saveVersion(shop,
                         AppVersion{layoutNamed("Older Shop"), 1'000, QStringLiteral("Before the change")});
    addItem(shop, "Tea", "tea");
    // Made by hand so that the test can see the folder outlive the refused delete and go with the
    // real one.
    ASSERT_TRUE(QDir().mkpath(manager->filesDir(shop)));

    runTask(manager->start(shop));
    const QList<McpServer> links = manager->mcpServersOf(shop);

    Holder holder(db->path());
    ASSERT_TRUE(holder.holding()) << holder.output.toStdString();

    // Every write waits out the busy time-out and then says so; none hangs.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"save layout", [&] { runTask(manager->saveSpec(shop, layoutNamed("Renamed Shop"))); }},
        {"save version",
         [&] {
             manager->saveVersion(shop, AppVersion{layoutNamed("Other"), 2'000, {}});
         }},
        {"add record", [&] { addItem(shop, "Cake", "cake"); }},
        {"undo", [&] { runTask(manager->undo(shop)); }},
        {"delete app", [&] { runTask(manager->deleteApp(shop)); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        const Refusal refusal = refusalOf(write);
        EXPECT_EQ(refusal.message, inUse());
        EXPECT_LT(refusal.ms, 5'000);
    }
    // The refused delete stopped nothing: the site still listens and keeps its assistant rows.
    EXPECT_EQ(manager->runState(shop), AppRun::running);
    EXPECT_TRUE(manager->serverOf(shop));
    EXPECT_EQ(manager->mcpServersOf(shop).size(), links.size());
    // Reading goes on meanwhile.
    EXPECT_EQ(manager->apps().size(), 1u);
    EXPECT_EQ(itemNames(shop), (std::vector<std::string>{"Tea"}));

    const platform::ProcessExit exit = holder.commit();
    EXPECT_EQ(exit.code, 0) << holder.output.toStdString();

    // Everything from before is whole, the other program's write too, and the same steps now go through.
    EXPECT_EQ(db->getSetting(QStringLiteral("held.by.another")), QStringLiteral("held"));
    ASSERT_TRUE(manager->app(shop));
    // Neither the refused save ("Renamed Shop") nor the refused undo ("Older Shop") took effect.
    EXPECT_EQ(manager->app(shop)->name(), "Corner Shop");
    // Still one: the refused version "Other" was not added, and the refused undo did not use up
    // the old one.
    ASSERT_EQ(manager->versions(shop).size(), 1u);
    EXPECT_EQ(manager->versions(shop).front().spec.name, "Older Shop");
    EXPECT_EQ(itemNames(shop), (std::vector<std::string>{"Tea"}));
    EXPECT_TRUE(QFileInfo::exists(manager->filesDir(shop)));

    addItem(shop, "Cake", "cake");
    EXPECT_EQ(itemNames(shop), (std::vector<std::string>{"Tea", "Cake"}));
    EXPECT_TRUE(runTask(manager->undo(shop)));
    EXPECT_EQ(manager->app(shop)->name(), "Older Shop");
    runTask(manager->deleteApp(shop));
    EXPECT_FALSE(manager->app(shop));
    EXPECT_FALSE(QFileInfo::exists(manager->filesDir(shop)));
}

} // namespace
} // namespace harlune::testing::busy_database_test
