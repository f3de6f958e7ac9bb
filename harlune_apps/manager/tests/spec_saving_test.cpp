/*
 * Checks what a saved or undone layout carries along with it: the app's row, the running site, the
 * skills, the assistant's rows, the stored versions and the log. Layouts are built in memory,
 * stored as apps, then passed through saveSpec, saveVersion and undo and read back. An app from
 * linkedApp is running and connected, which makes a save pause, and the tests of simultaneous work
 * act in that pause. Two further tests cover the monthly count of AI changes and the answers about
 * addresses.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_core/data/db_error.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::testing {
namespace {

using platform::testing::CategoryMessages;
using platform::testing::runTask;

Json fieldJson(const char* id, const char* label) {
    return Json{{"id", id}, {"label", label}, {"type", "text"}};
}

Json tableJson(const char* id, const char* name, Json fields) {
    return Json{{"id", id}, {"name", name}, {"fields", std::move(fields)}};
}

// A layout named `name` with the given tables and, when `coreTables` is set, a core holding them.
AppSpec layoutNamed(const std::string& name, Json tables, std::optional<Json> coreTables = std::nullopt) {
    // Starting from the JSON of an empty layout keeps every key that a test does not set at its
    // default.
    Json spec = AppSpec().toJson();
    spec["name"] = name;
    spec["tables"] = std::move(tables);
    // A core maps table ids to the field ids it holds: {"menu": ["name"]} covers the menu table
    // and its name field. Without the argument the layout has no core, which the undo test asserts
    // for its older version.
    if (coreTables)
        spec["core"] = Json{{"template", "own"},
                            {"pages", Json::array()},
                            {"tables", *coreTables},
                            {"blocks", Json::object()}};
    return AppSpec::fromJson(spec);
}

AppVersion versionOf(const AppSpec& spec, qint64 at, const char* note = "Before the change") {
    return AppVersion{spec, at, QString::fromUtf8(note)};
}

// Keeps the order that versions() gives, newest first, so expected lists read from the latest save
// backwards.
std::vector<std::string> versionNames(const std::vector<AppVersion>& versions) {
    std::vector<std::string> names;
    for (const AppVersion& each : versions)
        names.push_back(each.spec.name);
    return names;
}

class SpecSavingTest : public ManagerFixture {
protected:
    qint64 addLayout(const AppSpec& spec, int port) {
        return addApp(QString::fromStdString(spec.name), port, QStringLiteral("stopped"),
                      QString::fromStdString(spec.toJson().dump()));
    }
    // An app that listens and has its two assistant rows, so each save reconnects them and waits.
    qint64 linkedApp(const AppSpec& spec) {
        // Takes firstPort, so a test can have one such app; a second would want to listen on the
        // same port.
        const qint64 id = addLayout(spec, firstPort);
        runTask(manager->start(id));
        runTask(manager->link().connectDuz(id));
        return id;
    }
    QStringList serverNames(qint64 id) {
        QStringList names;
        for (const McpServer& row : manager->mcpServersOf(id))
            names.append(row.name());
        return names;
    }
    QStringList skillNames(qint64 id) {
        QStringList names;
        for (const DbRow& row :
             db->select(QStringLiteral("SELECT name FROM skills WHERE app_id = ? ORDER BY id"), {id}))
            names.append(row.text(QStringLiteral("name")));
        return names;
    }
    qint64 updatedAt(qint64 id) {
        return db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}})
            .first()
            .integer(QStringLiteral("updated_at"));
    }
};

TEST_F(SpecSavingTest, SaveBringsTheRowSiteSkillsAndAssistantRowsAlong) {
    const AppSpec first = layoutNamed(
        "Rosa", Json::array({tableJson("menu", "Menu", Json::array({fieldJson("name", "Name")}))}));
    const qint64 id = linkedApp(first);
    // The same pointer is read again after the save: the running server takes the new layout and
    // is not replaced by another.
    AppServer* server = manager->serverOf(id);
    ASSERT_NE(server, nullptr);
    const qint64 revBefore = server->rev;
    logLines.clear();
    QSignalSpy told(manager.get(), &AppsManager::changed);
    // Without this step updated_at would equal the time now even if the save had not written it.
    clock.advance(std::chrono::minutes(5));

    AppSpec renamed = first;
    renamed.name = "Rosa Two";
    runTask(manager->saveSpec(id, renamed));

    const std::optional<BuiltApp> row = manager->app(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name(), "Rosa Two");
    EXPECT_EQ(row->spec(), renamed);
    EXPECT_EQ(updatedAt(id), clock.nowMs());
    EXPECT_EQ(server->data.spec().name, "Rosa Two") << "the running site takes the layout at once";
    EXPECT_GT(server->rev, revBefore) << "open pages are told to reload";
    const QStringList skills = skillNames(id);
    // On an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(skills.isEmpty());
    for (const QString& name : skills)
        EXPECT_TRUE(name.startsWith(QStringLiteral("Rosa Two: "))) << name.toStdString();
    EXPECT_EQ(serverNames(id),
              (QStringList{QStringLiteral("Rosa Two"), QStringLiteral("Rosa Two (manager)")}));
    for (const McpServer& each : manager->mcpServersOf(id))
        EXPECT_EQ(mcp->statusOf(each), McpStatus::connected)
            << mcp->messageOf(each).value_or(QString()).toStdString();
    // The signal has to come, but how many times is left open.
    EXPECT_GE(told.count(), 1);
    EXPECT_TRUE(logLines.empty()) << "an owner's own save writes no line";
}

// The site's save keeps the core the app's pages and assistant rely on; an owner's save stores exactly what
// it is given.
TEST_F(SpecSavingTest, OnlyTheSitesSaveKeepsTheCore) {
    const Json tables = Json::array({tableJson("menu", "Menu", Json::array({fieldJson("name", "Name")})),
                                     tableJson("notes", "Notes", Json::array({fieldJson("text", "Text")}))});
    const AppSpec live = layoutNamed("Rosa", tables, Json{{"menu", Json::array({"name"})}});
    ASSERT_TRUE(live.core);
    // The core still names the menu table after the table itself has been taken out, which is the
    // situation the site's save has to repair.
    AppSpec withoutMenu = live;
    withoutMenu.tables.erase(withoutMenu.tables.begin());

    const qint64 site = addLayout(live, firstPort);
    // The last argument marks the save as the site's own. The owner's save further down leaves it
    // out.
    runTask(manager->saveSpec(site, withoutMenu, true));
    const AppSpec kept = manager->app(site)->spec();
    ASSERT_EQ(kept.tables.size(), 2u);
    // The menu is put back in its old place, before the notes, and not at the end.
    EXPECT_EQ(kept.tables[0].id, "menu");
    EXPECT_EQ(kept.tables[1].id, "notes");
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Kept the core of Rosa: Kept \u201cMenu\u201d")))
        << logLines[0].toStdString();
    EXPECT_EQ(logLines[1], QStringLiteral("Changed the website of Rosa"));

    logLines.clear();
    const qint64 owner = addLayout(live, firstPort + 1);
    runTask(manager->saveSpec(owner, withoutMenu));
    EXPECT_EQ(manager->app(owner)->spec(), withoutMenu);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SpecSavingTest, AFailedWriteStopsEverythingAfterIt) {
    const AppSpec first = layoutNamed("Rosa", Json::array());
    const qint64 id = linkedApp(first);
    // The trigger makes the database refuse the update of the layout itself, so the checks below
    // show that the site, the assistant's rows, the log and the signal all wait for that write to
    // succeed.
    db->execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF spec ON apps BEGIN SELECT RAISE(ABORT, "
                       "'refused'); END"));
    // Created after the app is started and connected, so signals from the setup are not counted.
    QSignalSpy told(manager.get(), &AppsManager::changed);
    logLines.clear();
    AppSpec renamed = first;
    renamed.name = "Rosa Two";

    // Saved as the site, because an owner's save logs nothing even when it succeeds and the empty
    // log would then prove nothing.
    EXPECT_THROW(runTask(manager->saveSpec(id, renamed, true)), DbError);

    EXPECT_EQ(manager->app(id)->name(), "Rosa");
    EXPECT_EQ(manager->serverOf(id)->data.spec().name, "Rosa");
    EXPECT_EQ(serverNames(id), (QStringList{QStringLiteral("Rosa"), QStringLiteral("Rosa (manager)")}));
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(told.count(), 0);
}

TEST_F(SpecSavingTest, UndoPutsTheNewestBackOnceAndSavesNoVersionOfItsOwn) {
    const AppSpec older = layoutNamed("Old Rosa", Json::array());
    const qint64 id = addLayout(layoutNamed("Rosa", Json::array()), firstPort);
    manager->saveVersion(id, versionOf(older, 1'000));
    logLines.clear();

    EXPECT_TRUE(runTask(manager->undo(id)));
    EXPECT_EQ(manager->app(id)->spec(), older);
    // The version is taken out of the list as it is put back, and the layout it replaced is not
    // added, which is why a second undo finds nothing.
    EXPECT_EQ(db->getSetting(AppVersions::keyOf(id)), QStringLiteral("[]"));
    EXPECT_EQ(logLines, (std::vector<QString>{QStringLiteral("Put the earlier version of Rosa back")}));

    EXPECT_FALSE(runTask(manager->undo(id))) << "there is no redo and nothing left";
    EXPECT_EQ(manager->app(id)->name(), "Old Rosa");
    EXPECT_FALSE(runTask(manager->undo(id + 1))) << "no versions";
    // Saving a version does not ask whether the app exists. The undo that finds no app must leave
    // that version in the list.
    manager->saveVersion(id + 1, versionOf(older, 2'000));
    EXPECT_FALSE(runTask(manager->undo(id + 1))) << "versions of an app that is gone";
    EXPECT_EQ(manager->versions(id + 1).size(), 1u);
}

// A field that got a new id since the version was saved keeps the new id, so its records still show; a
// version from before the app had a core gets the current core.
TEST_F(SpecSavingTest, UndoKeepsTheCurrentFieldIdsAndCore) {
    const AppSpec current = layoutNamed(
        "Rosa", Json::array({tableJson("menu", "Menu", Json::array({fieldJson("dish_name", "Dish name")}))}),
        Json{{"menu", Json::array({"dish_name"})}});
    // The older layout calls the field "name" where the current one says "dish_name"; the shared
    // label "Dish name" is what ties them. Price has no counterpart in the current layout and
    // comes back under its own id.
    const AppSpec older = layoutNamed(
        "Rosa",
        Json::array({tableJson("menu", "Menu",
                               Json::array({fieldJson("name", "Dish name"), fieldJson("price", "Price")}))}));
    ASSERT_FALSE(older.core);
    const qint64 id = addLayout(current, firstPort);
    // The record is stored under the new id, so it would no longer show if the undo brought back
    // the old one.
    db->execute(QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                               "VALUES (?, 'menu', '{\"dish_name\": \"Soup\"}', 1, 1)"),
                {id});
    manager->saveVersion(id, versionOf(older, 1'000));

    ASSERT_TRUE(runTask(manager->undo(id)));

    const AppSpec restored = manager->app(id)->spec();
    ASSERT_EQ(restored.tables.size(), 1u);
    ASSERT_EQ(restored.tables[0].fields.size(), 2u);
    EXPECT_EQ(restored.tables[0].fields[0].id, "dish_name");
    EXPECT_EQ(restored.tables[0].fields[1].id, "price");
    EXPECT_EQ(restored.core, current.core);
    AppData::RowsOptions managerView;
    managerView.manager = true;
    const std::vector<Json> rows = runTask(manager->dataOf(id)->rows(QStringLiteral("menu"), managerView));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["dish_name"], "Soup");
}

// A versions setting that is not a list never blocks the app: it is kept aside and the list starts again.
TEST_F(SpecSavingTest, AnUnreadableVersionListDoesNotBlockUndo) {
    const qint64 id = addLayout(layoutNamed("Rosa", Json::array()), firstPort);
    const QString key = AppVersions::keyOf(id);
    // JSON that breaks off in the middle of an object.
    db->setSetting(key, QStringLiteral("[{\"spec\": {"));
    CategoryMessages warnings("harlune.apps.manager", QtWarningMsg);

    EXPECT_FALSE(runTask(manager->undo(id)));
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.first().startsWith(QStringLiteral("The setting ") + key +
                                                  QStringLiteral(" is not JSON")))
        << warnings.lines.first().toStdString();
    // The pattern leaves open how the name of the kept copy ends. Its text must be exactly what
    // was stored.
    const QList<DbRow> aside = db->select(QStringLiteral("SELECT value FROM settings WHERE key LIKE ?"),
                                          {key + QStringLiteral(".bad.%")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside.first().text(QStringLiteral("value")), QStringLiteral("[{\"spec\": {"));

    const AppSpec older = layoutNamed("Old Rosa", Json::array());
    manager->saveVersion(id, versionOf(older, 1'000));
    EXPECT_EQ(versionNames(manager->versions(id)), (std::vector<std::string>{"Old Rosa"}));
    EXPECT_TRUE(runTask(manager->undo(id)));
    EXPECT_EQ(manager->app(id)->name(), "Old Rosa");
}

// An app whose stored layout no longer reads is mended by putting an earlier version back as it was.
TEST_F(SpecSavingTest, UndoMendsAnUnreadableLayout) {
    const qint64 id =
        addApp(QStringLiteral("Rosa"), firstPort, QStringLiteral("stopped"), QStringLiteral("{broken"));
    const AppSpec older = layoutNamed(
        "Old Rosa", Json::array({tableJson("menu", "Menu", Json::array({fieldJson("name", "Name")}))}));
    manager->saveVersion(id, versionOf(older, 1'000));
    // Collecting has to start before dataOf, the call that reports the layout.
    CategoryMessages warnings("harlune.apps.manager", QtWarningMsg);
    ASSERT_FALSE(manager->dataOf(id));
    EXPECT_EQ(warnings.lines.size(), 1) << "the unreadable layout is reported once";

    EXPECT_TRUE(runTask(manager->undo(id)));
    // The result equals the old version exactly: an unreadable layout has no field ids or core to
    // carry over.
    EXPECT_EQ(manager->app(id)->spec(), older);
    EXPECT_TRUE(manager->dataOf(id));
}

// Each save waits on the assistant's reconnection; what others do meanwhile is never lost.
TEST_F(SpecSavingTest, TwoUndosAtOnceTakeTwoVersions) {
    const qint64 id = linkedApp(layoutNamed("Now", Json::array()));
    // Saved in this order, Third is the newest and is taken first.
    for (const char* name : {"First", "Second", "Third"})
        manager->saveVersion(id, versionOf(layoutNamed(name, Json::array()), 1'000));
    logLines.clear();

    QCoro::Task<bool> one = manager->undo(id);
    ASSERT_FALSE(one.isReady()) << "the undo must be waiting for the test to mean anything";
    // The first undo has already taken Third off the list while it waits, so this one takes
    // Second. First is left over and the app ends as Second.
    QCoro::Task<bool> two = manager->undo(id);
    EXPECT_TRUE(runTask(std::move(one)));
    EXPECT_TRUE(runTask(std::move(two)));

    EXPECT_EQ(versionNames(manager->versions(id)), (std::vector<std::string>{"First"}));
    EXPECT_EQ(manager->app(id)->name(), "Second");
    // Which undo finishes first is not fixed, so the lines are sorted before they are compared.
    // Each names the layout it replaced: Now for the first undo, Third for the second.
    std::sort(logLines.begin(), logLines.end());
    EXPECT_EQ(logLines, (std::vector<QString>{QStringLiteral("Put the earlier version of Now back"),
                                              QStringLiteral("Put the earlier version of Third back")}));
}

TEST_F(SpecSavingTest, VersionsSavedWhileAnUndoWaitsAllStay) {
    const qint64 id = linkedApp(layoutNamed("Now", Json::array()));
    manager->saveVersion(id, versionOf(layoutNamed("First", Json::array()), 1'000));
    manager->saveVersion(id, versionOf(layoutNamed("Second", Json::array()), 2'000));

    QCoro::Task<bool> undoing = manager->undo(id);
    ASSERT_FALSE(undoing.isReady());
    // The waiting undo has already taken Second. If it wrote back the list as it was when it
    // began, both drafts would be lost.
    manager->saveVersion(id, versionOf(layoutNamed("Draft one", Json::array()), 3'000));
    manager->saveVersion(id, versionOf(layoutNamed("Draft two", Json::array()), 4'000));
    EXPECT_TRUE(runTask(std::move(undoing)));

    EXPECT_EQ(versionNames(manager->versions(id)),
              (std::vector<std::string>{"Draft two", "Draft one", "First"}));
    EXPECT_EQ(manager->app(id)->name(), "Second");
}

TEST_F(SpecSavingTest, TheMonthsCountOfAiChanges) {
    // Mid-month, so the local month is the same in every time zone.
    clock.setNowMs(QDateTime(QDate(2025, 1, 15), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    const QString key = QStringLiteral("site.ai_changes.2025-01");
    EXPECT_EQ(manager->aiChangesKey(), key);

    const struct {
        const char* name;
        std::optional<QString> stored;
        qint64 used;
        QString afterOneMore;
    } cases[] = {
        {"no setting", std::nullopt, 0, QStringLiteral("1")},
        {"a count", QStringLiteral("7"), 7, QStringLiteral("8")},
        {"not a number", QStringLiteral("seven"), 0, QStringLiteral("1")},
        {"not whole", QStringLiteral("2.5"), 0, QStringLiteral("1")},
    };
    // A stored text that is not a whole number counts as 0, and the next change overwrites it with
    // 1. "2.5" is not cut down to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->setSetting(key, c.stored);
        const AiChangeCount count = manager->aiChanges();
        EXPECT_FALSE(count.limit) << "the local engine sets no limit";
        EXPECT_EQ(count.used, c.used);
        manager->countChange();
        EXPECT_EQ(db->getSetting(key), c.afterOneMore);
    }

    // A new month starts from nothing; the old month's count stays where it was.
    clock.setNowMs(QDateTime(QDate(2025, 3, 15), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_EQ(manager->aiChangesKey(), QStringLiteral("site.ai_changes.2025-03"));
    EXPECT_EQ(manager->aiChanges().used, 0);
    manager->countChange();
    EXPECT_EQ(manager->aiChanges().used, 1);
    // January still holds the 1 that the last case above left there.
    EXPECT_EQ(db->getSetting(key), QStringLiteral("1"));
}

TEST_F(SpecSavingTest, PreviewAddressAndTheAddressAnswersOfTheLocalEngine) {
    const qint64 id = addApp(QStringLiteral("Rosa"), 8'812);
    // The preview token travels as a query on the app's own port on this computer.
    EXPECT_EQ(AppsManager::previewUrl(*manager->app(id), QStringLiteral("0a1b2c3d4e5f6g7h8i9j0k1l")),
              QStringLiteral("http://localhost:8812/?preview=0a1b2c3d4e5f6g7h8i9j0k1l"));
    EXPECT_EQ(manager->domains(id).toJson(),
              (Json{{"target", ""}, {"ips", Json::array()}, {"domains", Json::array()}}));
    EXPECT_FALSE(manager->checkAddress(QStringLiteral("rosa"), id));
}

} // namespace
} // namespace harlune::testing
