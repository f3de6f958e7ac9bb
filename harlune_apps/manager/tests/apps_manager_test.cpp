/*
 * Drives the apps manager from start-up to close and checks what it leaves in run states, database
 * rows, folders and log lines. Apps are added as rows first, and the manager's asynchronous calls
 * are run to their end before anything is checked. Time is simulated: a test advances the clock
 * and then fires the due timers, and both steps are needed for delayed work to happen. Record
 * changes are reported through an AppData object built on the manager's own row store, which is
 * how they reach its timers.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// Both helpers take a bare folder name below the apps folder, so a test can make leftovers that
// have no row in the database.
class AppsManagerTest : public ManagerFixture {
protected:
    // Puts a file inside so that the folder is not empty and a sweep has to remove its content
    // too. A failed assertion here leaves only this helper; the calling test goes on.
    void makeFolder(const QString& name) {
        ASSERT_TRUE(QDir().mkpath(appsFolder() + QLatin1Char('/') + name + QStringLiteral("/files")));
        QFile file(appsFolder() + QLatin1Char('/') + name + QStringLiteral("/files/photo.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
    // Follows links: a link whose target is gone counts as not there. Tests on links themselves
    // therefore ask for isSymLink.
    bool folderThere(const QString& name) const {
        return QFileInfo::exists(appsFolder() + QLatin1Char('/') + name);
    }
};

TEST_F(AppsManagerTest, AppsComeNewestFirst) {
    const qint64 first = addApp(QStringLiteral("First"), firstPort);
    const qint64 second = addApp(QStringLiteral("Second"), firstPort + 1);
    const std::vector<BuiltApp> all = manager->apps();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id(), second);
    EXPECT_EQ(all[1].id(), first);
    // An id that no row has gives an empty result, not an error.
    EXPECT_FALSE(manager->app(second + 1));
    EXPECT_FALSE(manager->isOverAllowance(first));
}

TEST_F(AppsManagerTest, FilesFolderSitsBesideTheDatabase) {
    EXPECT_EQ(manager->filesDir(7), QDir(folder.path()).absoluteFilePath(QStringLiteral("apps/7/files")));
    // Asking for the path does not create the folder.
    EXPECT_FALSE(QFileInfo::exists(manager->filesDir(7)));
}

// Start-up brings back what was running or paused, leaves the rest stopped, and one app that cannot be
// read does not keep the others down.
TEST_F(AppsManagerTest, InitRestoresRunningAndPausedApps) {
    const qint64 running = addApp(QStringLiteral("Running"), firstPort, QStringLiteral("running"));
    const qint64 paused = addApp(QStringLiteral("Paused"), firstPort + 1, QStringLiteral("paused"));
    // A status that is neither running nor paused is treated as stopped, but its text stays in the
    // row as it was.
    const qint64 odd = addApp(QStringLiteral("Odd"), firstPort + 2, QStringLiteral("sleeping"));
    const qint64 stopped = addApp(QStringLiteral("Stopped"), firstPort + 3, QStringLiteral("stopped"));
    // Stored as running, but its spec cannot be parsed, so it stays down while the others come up.
    const qint64 broken = addApp(QStringLiteral("Broken"), firstPort + 4, QStringLiteral("running"),
                                 QStringLiteral("{not json"));

    runTask(manager->init());

    EXPECT_TRUE(manager->isReady());
    EXPECT_EQ(manager->runState(running), AppRun::running);
    EXPECT_EQ(manager->runState(paused), AppRun::paused);
    EXPECT_EQ(manager->runState(odd), AppRun::stopped);
    EXPECT_EQ(manager->runState(stopped), AppRun::stopped);
    EXPECT_EQ(manager->runState(broken), AppRun::stopped);
    // Stored statuses are what the owner chose: a restore rewrites none of them.
    EXPECT_EQ(statusOf(running), QStringLiteral("running"));
    EXPECT_EQ(statusOf(paused), QStringLiteral("paused"));
    EXPECT_EQ(statusOf(odd), QStringLiteral("sleeping"));
    EXPECT_EQ(statusOf(broken), QStringLiteral("running"));
    // Bringing an app back at start-up does not write the line for a started app.
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), QStringLiteral("Started app Running")), 0);

    // Closing stops the site but leaves the stored status alone. If it wrote stopped, the next
    // start-up would have nothing to bring back.
    runTask(manager->close());
    EXPECT_EQ(manager->runState(running), AppRun::stopped);
    EXPECT_EQ(statusOf(running), QStringLiteral("running"));
    EXPECT_EQ(statusOf(paused), QStringLiteral("paused"));
}

TEST_F(AppsManagerTest, UnreadableSpecIsSetAsideWithOneLineAndKeptInItsRow) {
    const QString bad = QStringLiteral("{\"name\": \"Half");
    const qint64 broken = addApp(QStringLiteral("Broken"), firstPort, QStringLiteral("stopped"), bad);
    const qint64 fine = addApp(QStringLiteral("Fine"), firstPort + 1);

    // Asked twice on purpose, and the deliveries call below needs the same app again. The spec is
    // found unreadable more than once, yet just one log line is expected.
    EXPECT_EQ(manager->dataOf(broken), nullptr);
    EXPECT_EQ(manager->dataOf(broken), nullptr);
    EXPECT_NE(manager->dataOf(fine), nullptr);
    EXPECT_THROW(manager->deliveriesOf(broken), DeliveryError);

    const auto mentions = std::count_if(logLines.begin(), logLines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("Broken")) && line.contains(QStringLiteral("not readable"));
    });
    EXPECT_EQ(mentions, 1);
    // The text is copied to a setting, not moved: the row must still hold exactly the same text.
    EXPECT_EQ(db->getSetting(QStringLiteral("app.%1.layout.unreadable").arg(broken)), bad);
    const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {broken}});
    EXPECT_EQ(rows.first().text(QStringLiteral("spec")), bad);
    // An app with an unreadable spec is still listed, so its owner can find and delete it.
    EXPECT_EQ(manager->apps().size(), 2u);

    // The app can still go; what was set aside stays.
    runTask(manager->deleteApp(broken));
    EXPECT_FALSE(manager->app(broken));
    EXPECT_EQ(db->getSetting(QStringLiteral("app.%1.layout.unreadable").arg(broken)), bad);
}

// Only leftovers matching the apps' own name patterns go; links are removed, never followed.
TEST_F(AppsManagerTest, InitSweepsLeftoverFolders) {
    const qint64 kept = addApp(QStringLiteral("Kept"), firstPort);
    makeFolder(QString::number(kept));
    makeFolder(QStringLiteral("_new_1700000000000123"));
    // No app has this number, so the folder is a leftover. The one named after the kept app has a
    // row and must survive with its photo.
    makeFolder(QString::number(kept + 50));
    makeFolder(QStringLiteral("notes"));
    // The prefix alone is not enough: digits must follow it, so this folder stays, as does the one
    // called notes.
    makeFolder(QStringLiteral("_new_x"));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile precious(outside.filePath(QStringLiteral("precious.txt")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep");
    // Writes the content out before the sweep runs, so the file is complete on disk.
    precious.close();
    // The two links carry names that match the two sweep patterns, a new folder and an app number
    // without a row, so both are up for removal.
    ASSERT_TRUE(QFile::link(outside.path(), appsFolder() + QStringLiteral("/_new_42")));
    ASSERT_TRUE(QFile::link(outside.path(), appsFolder() + QStringLiteral("/%1").arg(kept + 60)));

    runTask(manager->init());

    EXPECT_TRUE(folderThere(QString::number(kept)));
    EXPECT_TRUE(QFileInfo::exists(manager->filesDir(kept) + QStringLiteral("/photo.jpg")));
    EXPECT_FALSE(folderThere(QStringLiteral("_new_1700000000000123")));
    EXPECT_FALSE(folderThere(QString::number(kept + 50)));
    EXPECT_TRUE(folderThere(QStringLiteral("notes")));
    EXPECT_TRUE(folderThere(QStringLiteral("_new_x")));
    // Looks at the link itself. A plain existence check would look at the target, which is still
    // there.
    EXPECT_FALSE(QFileInfo(appsFolder() + QStringLiteral("/_new_42")).isSymLink());
    EXPECT_FALSE(QFileInfo(appsFolder() + QStringLiteral("/%1").arg(kept + 60)).isSymLink());
    // Had the sweep gone through either link, this file would have been deleted.
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("precious.txt"))));
}

TEST_F(AppsManagerTest, RecordChangesRaiseTheRevisionAndDebounceOneSyncPerRecord) {
    const qint64 id = addApp(QStringLiteral("Orders"), firstPort);
    runTask(manager->start(id));
    AppServer* server = manager->serverOf(id);
    ASSERT_NE(server, nullptr);
    AppData data(manager->rowStore(), *db, id, AppSpec(), clock);
    const qint64 rev = server->rev;

    // Starts the timer of record 5 at 0 ms, due at 300. The changes at 100 ms move it to 400, and
    // record 6 gets its own timer, also due at 400.
    data.notify(QStringLiteral("orders"), 5);
    clock.advance(std::chrono::milliseconds(100));
    data.notify(QStringLiteral("orders"), 5);
    data.notify(QStringLiteral("orders"), 5);
    data.notify(QStringLiteral("orders"), 6);
    // Raises the revision like any other change but starts no timer, as the table belongs to the
    // offers. The call after it names no record, so it has nothing to time either.
    data.notify(QStringLiteral("_offer_uses"), 5);
    data.notify(std::nullopt, std::nullopt);
    // The revision counts each of the six calls at once, while the timers join repeated changes:
    // one for record 5 and one for record 6.
    EXPECT_EQ(server->rev, rev + 6);
    EXPECT_EQ(manager->pendingRecordTimers(), 2);

    // The first change's 300 ms have passed, but the later ones moved its timer on.
    clock.advance(std::chrono::milliseconds(250));
    timers->fireDue();
    EXPECT_EQ(manager->pendingRecordTimers(), 2);
    // The clock goes from 350 to 410 ms, past the 400 at which both timers are due.
    clock.advance(std::chrono::milliseconds(60));
    timers->fireDue();
    EXPECT_EQ(manager->pendingRecordTimers(), 0);
}

// A changed order is settled once its changes stop for 300 ms: a finished order earns its loyalty points.
TEST_F(AppsManagerTest, ChangedOrderIsSettledAfterItsChangesStop) {
    const char* layout = R"({"name": "Harbour", "tables": [
      {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "price", "label": "Price", "type": "money"}]},
      {"id": "orders", "title": "Orders", "access": "add", "fields": [
         {"id": "name", "label": "Name", "type": "text"},
         {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
         {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]}]})";
    // The app is stopped and never started in this test, so settling does not depend on a running
    // server.
    const qint64 id =
        addApp(QStringLiteral("Harbour"), firstPort, QStringLiteral("stopped"), QString::fromUtf8(layout));
    // Switches loyalty on for this app.
    db->setSetting(QStringLiteral("app.%1.loyalty").arg(id),
                   QStringLiteral("{\"on\": true, \"earn_per_pound\": 2}"));
    auto add = [&](const QString& table, const Json& data) {
        return runTask(manager->rowStore().add(id, table, QString::fromStdString(data.dump()), clock.nowMs(),
                                               clock.nowMs()));
    };
    const qint64 fish = add(QStringLiteral("menu"), Json{{"name", "Fish supper"}, {"price", 9.0}});
    const qint64 order = add(
        QStringLiteral("orders"),
        Json{{"items", Json::array({Json{{"id", fish}, {"qty", 2}}})}, {"status", "Done"}, {"_customer", 7}});
    // Counts the point entries that refer to this order, not the points in them, so settling the
    // order twice would show as 2.
    auto earned = [&] {
        return db->count(
            QStringLiteral("app_rows"),
            DbFilter{QStringLiteral("app_id = ? AND tbl = '_points' AND json_extract(data, '$.o') = ?"),
                     {id, order}});
    };

    // Used just to report changes. Its spec is empty; the real layout is in the app's row.
    AppData data(manager->rowStore(), *db, id, AppSpec(), clock);
    data.notify(QStringLiteral("orders"), order);
    clock.advance(std::chrono::milliseconds(200));
    timers->fireDue();
    // The first timer was due at 300 ms. This change at 200 ms moves it to 500, so nothing fires
    // at 400 and the last step of 100 ms reaches it.
    data.notify(QStringLiteral("orders"), order);
    clock.advance(std::chrono::milliseconds(200));
    timers->fireDue();
    EXPECT_EQ(earned(), 0) << "still changing";
    clock.advance(std::chrono::milliseconds(100));
    timers->fireDue();
    // The settling runs in the site's offers queue, on the event loop.
    for (int turn = 0; turn < 50 && earned() == 0; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(earned(), 1);

    // Changes of the offers' own tables never settle anything again.
    data.notify(QStringLiteral("_points"), order);
    EXPECT_EQ(manager->pendingRecordTimers(), 0);
}

// The receipt sweep comes back every six hours, not once.
TEST_F(AppsManagerTest, MaintenanceRunsEverySixHours) {
    runTask(manager->init());
    // No app was added, so the one active timer is the one for maintenance.
    ASSERT_EQ(timers->activeCount(), 1);
    for (int tick = 0; tick < 3; ++tick) {
        // Stops one millisecond short of six hours, then takes the last one, so each round ends
        // exactly when the timer is due.
        clock.advance(std::chrono::hours(6) - std::chrono::milliseconds(1));
        timers->fireDue();
        clock.advance(std::chrono::milliseconds(1));
        timers->fireDue();
        // One active timer after each round means it was set again after firing, and that no
        // second one piled up beside it.
        EXPECT_EQ(timers->activeCount(), 1) << "tick " << tick;
    }
    runTask(manager->close());
    EXPECT_EQ(timers->activeCount(), 0);
}

TEST_F(AppsManagerTest, CloseCancelsTimersAndLetsGoOfTheDatabase) {
    const qint64 id = addApp(QStringLiteral("Closing"), firstPort, QStringLiteral("running"));
    runTask(manager->init());
    AppData data(manager->rowStore(), *db, id, AppSpec(), clock);
    data.notify(QStringLiteral("orders"), 1);
    EXPECT_EQ(timers->activeCount(), 2) << "the maintenance timer and one record timer";
    runTask(manager->close());
    EXPECT_EQ(timers->activeCount(), 0);
    EXPECT_EQ(manager->runState(id), AppRun::stopped);
    // The AppData object outlives the close and may still report changes. They must start no
    // timer, since the manager has let go of the database.
    data.notify(QStringLiteral("orders"), 1);
    EXPECT_EQ(manager->pendingRecordTimers(), 0);
}

TEST_F(AppsManagerTest, FixedAnswersOfTheLocalEngine) {
    const qint64 id = addApp(QStringLiteral("Site"), firstPort);
    // The refusal comes back as the text of the result, not as an exception.
    EXPECT_EQ(runTask(manager->setAddress(id, QStringLiteral("rosa.example"))),
              QStringLiteral("Website addresses can’t be chosen here."));
    runTask(manager->deleteApp(id));
    // Caught by hand because both the message and the code are checked. The failure line is
    // reached only if nothing was thrown.
    try {
        manager->deliveriesOf(id);
        ADD_FAILURE() << "deliveries of a deleted app";
    } catch (const DeliveryError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No such website."));
        EXPECT_EQ(error.code(), QStringLiteral("not_found"));
    }
}

TEST_F(AppsManagerTest, RemovePartDropsTheTableItsRecordsAndThePage) {
    // Starts from the JSON of a default spec, so the parts not set here have their usual values.
    Json spec = AppSpec().toJson();
    spec["name"] = "Menus";
    spec["tables"] = Json::array(
        {Json{{"id", "menu"},
              {"name", "Menu"},
              {"fields", Json::array({Json{{"id", "name"}, {"label", "Name"}, {"type", "text"}}})}},
         Json{{"id", "staff"},
              {"name", "Staff"},
              {"fields", Json::array({Json{{"id", "name"}, {"label", "Name"}, {"type", "text"}}})}}});
    const qint64 id = addApp(QStringLiteral("Menus"), firstPort, QStringLiteral("stopped"),
                             QString::fromStdString(spec.dump()));
    // Makes sure both tables were read from the stored spec. Otherwise the single table found
    // later would prove nothing about the removal.
    ASSERT_EQ(manager->app(id)->spec().tables.size(), 2u);
    // One record in each table, written straight to the database. Both placeholders take the same
    // app id.
    db->execute(QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                               "VALUES (?, 'menu', '{}', 1, 1), (?, 'staff', '{}', 1, 1)"),
                {id, id});

    runTask(manager->removePart(id, QStringLiteral("menu"), std::nullopt));

    // Asks the manager for the app again, so this is the spec after the removal.
    const AppSpec after = manager->app(id)->spec();
    ASSERT_EQ(after.tables.size(), 1u);
    EXPECT_EQ(after.tables[0].id, "staff");
    // Filtering by table name is enough, as this is the only app in the database. The staff record
    // must stay, which shows that the removal was limited to one table.
    EXPECT_EQ(db->count(QStringLiteral("app_rows"), DbFilter{QStringLiteral("tbl = 'menu'"), {}}), 0);
    EXPECT_EQ(db->count(QStringLiteral("app_rows"), DbFilter{QStringLiteral("tbl = 'staff'"), {}}), 1);
}

} // namespace
} // namespace harlune::testing
