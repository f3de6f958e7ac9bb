/*
 * Drives an app's layout draft through AppsManager, from startDraft and saveDraft to confirmDraft
 * or discardDraft, and checks what each step leaves behind. The tests write an app row straight
 * into the database, then compare the places where a draft shows: the app.<id>.draft setting, the
 * manager's memory and a running server's copy. The clock, log hook and database come from the
 * fixture, so times and log lines can be compared exactly. The later tests call linkedIds,
 * keepOnlyRows and cleanDraftFiles directly, the helpers for records and photos. Rebuilding the
 * manager with makeManager stands for a restart, since the database outlives it.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_core/data/db_error.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace harlune::testing {
namespace {

using platform::testing::CategoryMessages;
using platform::testing::runTask;

// The id doubles as the label. Without a link the key is left out altogether, so
// draftField("name", "text") has three keys while draftField("dish", "link", "menu") also carries
// "link": "menu".
Json draftField(const char* id, const char* type, const char* link = nullptr) {
    Json field{{"id", id}, {"label", id}, {"type", type}};
    if (link)
        field["link"] = link;
    return field;
}

// Dishes with an availability switch, rooms without one, and orders pointing at both.
AppSpec shopLayout() {
    // Starting from the JSON of a default AppSpec means that the keys not set below still hold
    // what toJson writes, and fromJson reads a complete layout.
    Json spec = AppSpec().toJson();
    spec["name"] = "Rosa";
    spec["tables"] = Json::array(
        {Json{{"id", "menu"},
              {"name", "Menu"},
              {"fields", Json::array({draftField("name", "text"), draftField("available", "yesno")})}},
         Json{{"id", "rooms"}, {"name", "Rooms"}, {"fields", Json::array({draftField("name", "text")})}},
         Json{{"id", "orders"},
              {"name", "Orders"},
              {"fields",
               Json::array({draftField("title", "text"), draftField("dish", "link", "menu"),
                            draftField("extras", "links", "menu"), draftField("room", "link", "rooms")})}}});
    return AppSpec::fromJson(spec);
}

// A std::map is ordered by key, so two sites compare equal whatever order their settings are held
// in.
std::map<std::string, std::string> siteMap(const SiteSettings& site) {
    return {site.begin(), site.end()};
}

class AppDraftsTest : public ManagerFixture {
protected:
    // Adds the app in the stopped state and returns its id. All apps get the same port, which is
    // fine while no test starts more than one of them.
    qint64 addLayout(const AppSpec& spec) {
        return addApp(QString::fromStdString(spec.name), firstPort, QStringLiteral("stopped"),
                      QString::fromStdString(spec.toJson().dump()));
    }
    // Writes the spec column without going through the manager, so the live layout changes while
    // an open draft keeps the baseSite it started with.
    void storeLive(qint64 id, const AppSpec& spec) {
        db->execute(QStringLiteral("UPDATE apps SET spec = ? WHERE id = ?"),
                    {QString::fromStdString(spec.toJson().dump()), id});
    }
    // Returns the new record's id; the tests use these ids in keepOnly and added lists and as the
    // values of link fields.
    qint64 addRecord(qint64 id, const char* table, Json data) {
        AddOptions options;
        options.manager = true;
        options.ids = true;
        options.dedupe = false;
        return runTask(manager->dataOf(id)->add(QString::fromLatin1(table), std::move(data), options));
    }
    // The limit is far above what a test adds, so an id absent from the result means that the
    // record is gone and not that the list was cut.
    std::vector<Json> recordsOf(qint64 id, const char* table) {
        AppData::RowsOptions options;
        options.manager = true;
        options.limit = 1000;
        return runTask(manager->dataOf(id)->rows(QString::fromLatin1(table), options));
    }
    std::set<qint64> idsOf(qint64 id, const char* table) {
        std::set<qint64> ids;
        for (const Json& record : recordsOf(id, table))
            ids.insert(record["id"].get<qint64>());
        return ids;
    }
    // A record that isn't found gives a JSON null, so comparing one of its fields with true or
    // false fails the test instead of passing by chance.
    Json recordOf(qint64 id, const char* table, qint64 recordId) {
        for (const Json& record : recordsOf(id, table))
            if (record["id"].get<qint64>() == recordId)
                return record;
        return nullptr;
    }
    // For id 77 this gives "app.77.draft". Tests also write to this key to plant text that the
    // manager did not produce.
    QString draftKey(qint64 id) const { return QStringLiteral("app.%1.draft").arg(id); }
    // Parsing throws on text that isn't JSON, so the test with broken drafts reads the setting
    // itself instead of calling this.
    std::optional<Json> storedDraft(qint64 id) {
        const std::optional<QString> text = db->getSetting(draftKey(id));
        if (!text)
            return std::nullopt;
        return Json::parse(text->toStdString());
    }
    // The folder has to exist before writeFile can create anything in it; mkpath also succeeds
    // when it is already there.
    QString filesFolder(qint64 id) {
        const QString files = manager->filesDir(id);
        QDir().mkpath(files);
        return files;
    }
    // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
    // runs on. The file is flushed and closed when QFile goes out of scope.
    void writeFile(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
    // A draft with one change asked for by the owner, so confirming saves it.
    AppDraft changedDraft(qint64 id, const AppSpec& spec, int messages = 1) {
        // The draft has to be started before the spec is replaced, because startDraft takes
        // baseSite from the live layout and confirming merges against it.
        AppDraft draft = manager->startDraft(id);
        draft.spec = spec;
        // A draft still at revision 0 saves no layout when confirmed, so the replaced spec would
        // be ignored without this.
        draft.rev = 1;
        // Each round adds a pair, the owner's "ask 0" and the reply "done 0", told apart by the
        // first flag. With messages = 3 the chat holds six entries, of which confirming counts
        // three.
        for (int index = 0; index < messages; ++index) {
            draft.chat.push_back(
                DraftMessage{QStringLiteral("ask %1").arg(index), true, false, clock.nowMs()});
            draft.chat.push_back(
                DraftMessage{QStringLiteral("done %1").arg(index), false, false, clock.nowMs()});
        }
        // saveDraft may shorten the chat of the draft it is given, so returning the draft after
        // the call hands back what was stored.
        manager->saveDraft(id, draft);
        return draft;
    }
};

TEST_F(AppDraftsTest, StartDraftMakesOneDraftFromTheLiveLayoutAndKeepsIt) {
    AppSpec live = shopLayout();
    putSiteValue(live.site, "tagline", std::string("Fresh pasta"));
    const qint64 id = addLayout(live);
    // The spy has to be attached before startDraft, or it would miss the signal that call sends.
    QSignalSpy told(manager.get(), &AppsManager::changed);

    const AppDraft made = manager->startDraft(id);
    static const QRegularExpression tokenForm(QStringLiteral("^[0-9a-z]{24}$"));
    EXPECT_TRUE(tokenForm.match(made.token).hasMatch()) << made.token.toStdString();
    EXPECT_EQ(made.spec, live);
    ASSERT_TRUE(made.baseSite);
    EXPECT_EQ(*made.baseSite, live.site);
    EXPECT_EQ(made.rev, 0);
    EXPECT_EQ(made.started, clock.nowMs());
    EXPECT_TRUE(made.chat.empty());
    EXPECT_GE(told.count(), 1);
    EXPECT_EQ(storedDraft(id), made.toJson());

    // With the clock moved on, a draft made afresh would have a different start time, so equality
    // shows that the first one came back.
    clock.advance(std::chrono::minutes(3));
    EXPECT_EQ(manager->startDraft(id), made) << "an existing draft comes back unchanged";
    // The new manager starts with no draft in memory, which forces the next read to go to the
    // setting.
    makeManager();
    EXPECT_EQ(manager->draft(id), made) << "read again from its setting after a restart";
    EXPECT_EQ(manager->startDraft(id).token, made.token);
    // The second app has the same layout, so the differing token belongs to the draft and isn't
    // derived from the spec.
    EXPECT_NE(manager->startDraft(addLayout(live)).token, made.token);
}

TEST_F(AppDraftsTest, StartDraftOfAGoneAppFailsAndStoresNothing) {
    // Catching by hand lets the test check the message as well as the type; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        manager->startDraft(77);
        ADD_FAILURE() << "no error";
    } catch (const BuildError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The app is gone."));
    }
    // The failure has to come before anything is written, otherwise a setting would remain for an
    // app that doesn't exist.
    EXPECT_FALSE(db->getSetting(draftKey(77)));
    EXPECT_FALSE(manager->draft(77));
}

TEST_F(AppDraftsTest, SaveKeepsTheNewest80MessagesAndTheRunningServerFollows) {
    const qint64 id = addLayout(shopLayout());
    runTask(manager->start(id));
    AppServer* server = manager->serverOf(id);
    ASSERT_NE(server, nullptr);

    AppDraft draft = manager->startDraft(id);
    // The server was already running when the draft began, so startDraft itself has to pass the
    // draft on to it.
    ASSERT_TRUE(server->draft);
    EXPECT_EQ(server->draft->token, draft.token);
    // This makes 81 messages, "0" to "80", one over the limit. Saving drops the oldest, which
    // leaves "1" at the front and "80" at the back.
    for (int index = 0; index <= 80; ++index)
        draft.chat.push_back(DraftMessage{QString::number(index), index % 2 == 0, false, index});
    draft.rev = 4;
    manager->saveDraft(id, draft);

    ASSERT_EQ(draft.chat.size(), 80u) << "the caller's draft is cut too";
    EXPECT_EQ(draft.chat.front().text, QStringLiteral("1"));
    EXPECT_EQ(draft.chat.back().text, QStringLiteral("80"));
    const std::optional<Json> stored = storedDraft(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["chat"].size(), 80u);
    EXPECT_EQ((*stored)["chat"][0]["text"], "1");
    // After a save the caller, the setting, the server and the manager's memory all hold the same
    // shortened draft.
    EXPECT_EQ(server->draft, draft);
    EXPECT_EQ(manager->draft(id), draft);

    // Saving no draft clears the setting, the server's copy and the manager's memory in one call.
    manager->saveDraft(id, std::nullopt);
    EXPECT_FALSE(db->getSetting(draftKey(id)));
    EXPECT_FALSE(server->draft);
    EXPECT_FALSE(manager->draft(id));
}

TEST_F(AppDraftsTest, AStartedServerGetsTheStoredDraftAndDeletingTheAppDropsIt) {
    const qint64 id = addLayout(shopLayout());
    AppDraft draft = manager->startDraft(id);
    draft.rev = 2;
    manager->saveDraft(id, draft);
    // Gives the app a version list too, so that deleting the app has a second setting to remove.
    manager->saveVersion(id, AppVersion{shopLayout(), clock.nowMs(), QStringLiteral("before")});

    // Here the draft is in place before the server exists: the new manager must load it from the
    // setting and hand it over on start.
    makeManager();
    runTask(manager->start(id));
    ASSERT_NE(manager->serverOf(id), nullptr);
    EXPECT_EQ(manager->serverOf(id)->draft, draft);

    runTask(manager->deleteApp(id));
    EXPECT_FALSE(db->getSetting(draftKey(id)));
    EXPECT_FALSE(db->getSetting(QStringLiteral("app.%1.versions").arg(id)));
    EXPECT_FALSE(manager->draft(id)) << "memory forgets it as well";
}

TEST_F(AppDraftsTest, AnUnreadableDraftIsSetAsideAndTheAppGoesOn) {
    // The first text breaks off and fails to parse. The second is valid JSON of the wrong shape,
    // with a number where the spec object belongs. The two are reported with different reasons.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("{\"spec\": {"), QStringLiteral("is not JSON")},
        {QStringLiteral("{\"spec\": 3, \"token\": \"abc\"}"), QStringLiteral("is not a draft")},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text.toStdString());
        const qint64 id = addLayout(shopLayout());
        db->setSetting(draftKey(id), text);
        // Has to exist before draft() is called, since that first read is what logs the warning.
        CategoryMessages warnings("harlune.apps.manager", QtWarningMsg);

        EXPECT_FALSE(manager->draft(id));
        // The key carries the time of the read. The test clock hasn't moved since then, so the
        // same key can be worked out here.
        const QString aside = draftKey(id) + QStringLiteral(".bad.") + QString::number(clock.nowMs());
        EXPECT_EQ(db->getSetting(aside), text) << "the value is kept";
        EXPECT_FALSE(db->getSetting(draftKey(id)));
        ASSERT_EQ(warnings.lines.size(), 1);
        EXPECT_TRUE(warnings.lines.front().contains(why)) << warnings.lines.front().toStdString();
        EXPECT_TRUE(warnings.lines.front().contains(aside));

        // Confirming, discarding and a new draft all work again.
        EXPECT_NO_THROW(runTask(manager->confirmDraft(id)));
        EXPECT_NO_THROW(runTask(manager->discardDraft(id)));
        changedDraft(id, shopLayout());
        // Confirming has to read the old version list to add to it. With unreadable text there it
        // begins a new list, hence the single version below.
        db->setSetting(QStringLiteral("app.%1.versions").arg(id), QStringLiteral("[{"));
        EXPECT_NO_THROW(runTask(manager->confirmDraft(id))) << "an unreadable version list does not block it";
        EXPECT_EQ(manager->versions(id).size(), 1u);
        EXPECT_EQ(db->getSetting(aside), text);
    }
}

TEST_F(AppDraftsTest, ConfirmAndDiscardWaitForARunningChange) {
    const qint64 id = addLayout(shopLayout());
    AppSpec renamed = shopLayout();
    renamed.name = "Rosa Two";
    const AppDraft draft = changedDraft(id, renamed);
    const std::optional<Json> before = storedDraft(id);
    // Marks the app as busy by hand, as a running change would. Nothing in this test removes the
    // mark, so both calls below meet it.
    manager->busy.insert(id, QStringLiteral("Working on “blue”…"));

    const std::vector<std::pair<bool, QString>> cases{
        {true, QStringLiteral("I’m still working on the last change: confirm in a moment.")},
        {false, QStringLiteral("I’m still working on the last change: one moment.")},
    };
    // Each call refuses with its own wording, so the flag selects the call and the text it is
    // expected to give.
    for (const auto& [confirm, text] : cases) {
        try {
            if (confirm) {
                runTask(manager->confirmDraft(id));
            } else {
                runTask(manager->discardDraft(id));
            }
            ADD_FAILURE() << "no error";
        } catch (const BuildError& error) {
            EXPECT_EQ(error.message(), text);
        }
    }
    // A refused call must leave the draft, the live layout and the version list as they were, so
    // that the owner can try again later.
    EXPECT_EQ(storedDraft(id), before);
    EXPECT_EQ(manager->draft(id), draft);
    EXPECT_EQ(manager->app(id)->name(), "Rosa");
    EXPECT_TRUE(manager->versions(id).empty());
}

// Confirming stores the version, the layout, the records kept and the draft's end together: a step that
// fails undoes the rest, and nothing that runs meanwhile sees a draft half made live.
TEST_F(AppDraftsTest, ConfirmStoresAllOfTheDraftOrNothing) {
    const qint64 id = addLayout(shopLayout());
    const qint64 kept = addRecord(id, "menu", Json{{"name", "Soup"}});
    const qint64 first = addRecord(id, "menu", Json{{"name", "Stew"}});
    const qint64 second = addRecord(id, "menu", Json{{"name", "Bread"}});
    AppSpec renamed = shopLayout();
    renamed.name = "Rosa Two";
    AppDraft draft = changedDraft(id, renamed);
    // Only Soup may stay, so confirming has two records to remove, Stew and Bread.
    draft.keepOnly[QStringLiteral("menu")] = {kept};
    manager->saveDraft(id, draft);
    const std::optional<Json> before = storedDraft(id);
    // The second removal fails, after the version, the layout and the first removal.
    db->execute(QStringLiteral("CREATE TRIGGER refuse_bread BEFORE DELETE ON app_rows WHEN old.id = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(second));

    EXPECT_THROW(runTask(manager->confirmDraft(id)), DbError);
    EXPECT_EQ(manager->app(id)->name(), "Rosa");
    EXPECT_TRUE(manager->versions(id).empty());
    EXPECT_EQ(idsOf(id, "menu"), (std::set<qint64>{kept, first, second}));
    EXPECT_EQ(storedDraft(id), before);
    EXPECT_TRUE(manager->draft(id));

    // With the trigger gone the same draft is confirmed again, which shows that the failed attempt
    // left it fully usable.
    db->execute(QStringLiteral("DROP TRIGGER refuse_bread"));
    std::vector<std::string> seen; // what the activity log's writer finds stored while confirming
    // Called from inside confirmDraft for each log line, so it samples the stored state at a
    // moment when a save done in separate steps would show.
    onLog = [&](const QString&) {
        const bool live = manager->app(id)->name() == "Rosa Two";
        const bool draftGone = !db->getSetting(draftKey(id));
        const bool pruned = idsOf(id, "menu") == std::set<qint64>{kept};
        const bool versioned = manager->versions(id).size() == 1;
        // Everything is compared with the first flag, so all done and all not done both count as
        // "whole". A new name with Stew still in the menu would be "half".
        seen.push_back(live == draftGone && live == pruned && live == versioned ? "whole" : "half");
    };
    runTask(manager->confirmDraft(id));
    // The hook refers to local variables of this test and must be cleared before they go out of
    // scope.
    onLog = nullptr;
    EXPECT_EQ(manager->app(id)->name(), "Rosa Two");
    EXPECT_EQ(manager->versions(id).size(), 1u);
    EXPECT_EQ(idsOf(id, "menu"), (std::set<qint64>{kept}));
    EXPECT_FALSE(storedDraft(id));
    EXPECT_FALSE(manager->draft(id));
    // Needed because the comparison below would also hold for an empty list, that is, if the hook
    // had never run.
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(seen, std::vector<std::string>(seen.size(), "whole"));
}

TEST_F(AppDraftsTest, ConfirmingOrDiscardingNothingDoesNothing) {
    const qint64 id = addLayout(shopLayout());
    EXPECT_NO_THROW(runTask(manager->confirmDraft(id)));
    EXPECT_NO_THROW(runTask(manager->discardDraft(id)));
    // An app that doesn't exist counts as having nothing to confirm, unlike startDraft, which
    // throws for one.
    EXPECT_NO_THROW(runTask(manager->confirmDraft(404)));
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(manager->versions(id).empty());
}

TEST_F(AppDraftsTest, ConfirmSavesAVersionTheSpecAndCountsTheOwnersMessages) {
    // Only the owner's messages count. Three asks with three replies give "3 changes" and a note
    // of the asks joined by " · ", while a single ask gives the singular "1 change".
    const std::vector<std::tuple<int, QString, QString>> cases{
        {1, QStringLiteral("Changed app Rosa: 1 change confirmed"), QStringLiteral("ask 0")},
        {3, QStringLiteral("Changed app Rosa: 3 changes confirmed"), QStringLiteral("ask 0 · ask 1 · ask 2")},
    };
    for (const auto& [messages, line, note] : cases) {
        SCOPED_TRACE(messages);
        const AppSpec live = shopLayout();
        const qint64 id = addLayout(live);
        AppSpec changed = live;
        putSiteValue(changed.site, "tagline", std::string("Now blue"));
        changedDraft(id, changed, messages);
        // Drops whatever the setup logged, so that the confirmation's line has to be the only
        // entry.
        logLines.clear();
        // Separates the time of confirming from the draft's start; the version's time must be the
        // later one.
        clock.advance(std::chrono::seconds(30));
        // Collects, for each log line, whether the app was marked busy at that moment. One line is
        // logged, so one true is expected.
        std::vector<bool> guarded;
        onLog = [&](const QString&) { guarded.push_back(manager->busy.contains(id)); };

        runTask(manager->confirmDraft(id));
        onLog = nullptr;

        const std::vector<AppVersion> versions = manager->versions(id);
        ASSERT_EQ(versions.size(), 1u);
        // The version keeps the layout as it was before confirming, which is what going back to it
        // would need.
        EXPECT_EQ(versions[0].spec, live);
        EXPECT_EQ(versions[0].at, clock.nowMs());
        EXPECT_EQ(versions[0].note, note);
        const AppSpec stored = manager->app(id)->spec();
        ASSERT_TRUE(stored.siteValue("tagline"));
        EXPECT_EQ(*stored.siteValue("tagline"), "Now blue");
        EXPECT_EQ(logLines, (std::vector<QString>{line}));
        EXPECT_EQ(guarded, std::vector<bool>{true}) << "no change may start while the draft is saved";
        // The mark has to be lifted again, or later confirms and discards of this app would be
        // refused.
        EXPECT_FALSE(manager->busy.contains(id));
        EXPECT_FALSE(manager->draft(id));
        EXPECT_FALSE(db->getSetting(draftKey(id)));
    }
}

TEST_F(AppDraftsTest, ConfirmMergesTheSiteWithWhatChangedLiveMeanwhile) {
    struct Case {
        const char* what;
        bool withBase;
        SiteSettings live;  // the live site when confirming
        SiteSettings draft; // the draft's own site
        std::map<std::string, std::string> expected;
    };
    // Every draft starts from this site.
    const SiteSettings base{{"tagline", "A"},
                            {"about", "A"},
                            {"footer", "A"},
                            {"email", "a@rosa.test"},
                            {"phone", "01234 567890"}};
    // With a base, a setting that the draft left alone follows the live site, even when it was
    // removed there: "email" is the same in base and draft but missing live, so it goes. Without a
    // base nobody can tell who changed what, so the draft's site is taken whole, "about" is lost
    // and only "extras" still follows the live site.
    const std::vector<Case> cases{
        {"three-way",
         true,
         {{"tagline", "A"},
          {"about", "live"},
          {"footer", "live"},
          {"phone", "01234 567890"},
          {"extras", "accounts"}},
         {{"tagline", "draft"},
          {"about", "A"},
          {"footer", "draft"},
          {"email", "a@rosa.test"},
          {"phone", "01234 567890"},
          {"extras", "look2"}},
         {{"tagline", "draft"},      // changed only in the draft
          {"about", "live"},         // changed only on the live site
          {"footer", "draft"},       // changed in both: the draft wins
          {"phone", "01234 567890"}, // changed nowhere
          {"extras", "accounts"}}},  // always the live site's; "email" went on the live site only
        {"no base",
         false,
         {{"tagline", "live"}, {"about", "live"}},
         {{"tagline", "draft"}, {"footer", "draft"}, {"extras", "look2"}},
         {{"tagline", "draft"}, {"footer", "draft"}}}, // extras removed: the live site has none
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        AppSpec live = shopLayout();
        live.site = base;
        const qint64 id = addLayout(live);
        AppDraft draft = manager->startDraft(id);
        // Stands for a draft that doesn't know which site it started from.
        if (!each.withBase)
            draft.baseSite.reset();
        draft.spec.site = each.draft;
        draft.rev = 1;
        draft.chat.push_back(DraftMessage{QStringLiteral("change it"), true, false, clock.nowMs()});
        manager->saveDraft(id, draft);
        // The live site changes only after the draft was started and saved. Changed earlier, it
        // would itself become the base, and no live change would be left to merge.
        live.site = each.live;
        storeLive(id, live);

        runTask(manager->confirmDraft(id));

        EXPECT_EQ(siteMap(manager->app(id)->spec().site), each.expected);
    }
}

TEST_F(AppDraftsTest, ConfirmPutsBackTheTemplateCoreWithALine) {
    Json coreSpec = shopLayout().toJson();
    // The core names the menu table and its "name" field as parts that the app must keep.
    coreSpec["core"] = Json{{"template", "own"},
                            {"pages", Json::array()},
                            {"tables", Json{{"menu", Json::array({"name"})}}},
                            {"blocks", Json::object()}};
    const AppSpec live = AppSpec::fromJson(coreSpec);
    const qint64 id = addLayout(live);
    AppSpec withoutMenu = live;
    // Menu is the first table of shopLayout, so this removes exactly the one that the core
    // protects.
    withoutMenu.tables.erase(withoutMenu.tables.begin());
    changedDraft(id, withoutMenu);
    logLines.clear();

    runTask(manager->confirmDraft(id));

    EXPECT_TRUE(manager->app(id)->spec().table("menu")) << "the core's table comes back";
    // The line about the restored core comes first, and the usual confirmation follows it.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Kept the core of Rosa: Kept \u201cMenu\u201d")))
        << logLines[0].toStdString();
    EXPECT_EQ(logLines[1], QStringLiteral("Changed app Rosa: 1 change confirmed"));
}

TEST_F(AppDraftsTest, ConfirmWithoutChangesStillSettlesRecordsAndFiles) {
    const AppSpec live = shopLayout();
    const qint64 id = addLayout(live);
    const qint64 kept = addRecord(id, "menu", Json{{"name", "Soup"}, {"available", true}});
    const qint64 other = addRecord(id, "menu", Json{{"name", "Stew"}, {"available", true}});
    const QString photo = filesFolder(id) + QStringLiteral("/abc123.jpg");
    writeFile(photo);
    AppDraft draft = manager->startDraft(id);
    // Changes the spec but leaves rev at 0, so confirming has to go by the revision and not by a
    // difference between the layouts.
    draft.spec.name = "Never saved";
    // The records to keep and the uploaded files are settled even when no layout is saved. Stew
    // isn't in the list and no order links to it, so it goes.
    draft.keepOnly[QStringLiteral("menu")] = {kept};
    draft.files = {QStringLiteral("/files/abc123.jpg")};
    manager->saveDraft(id, draft);
    logLines.clear();

    runTask(manager->confirmDraft(id));

    EXPECT_EQ(manager->app(id)->spec(), live) << "revision 0 saves no layout";
    EXPECT_TRUE(manager->versions(id).empty());
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(idsOf(id, "menu"), (std::set<qint64>{kept}));
    EXPECT_NE(kept, other);
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_FALSE(manager->draft(id));
}

TEST_F(AppDraftsTest, DiscardTakesBackAddedRecordsExceptLinkedOnes) {
    const qint64 id = addLayout(shopLayout());
    const qint64 lone = addRecord(id, "menu", Json{{"name", "Soup"}});
    const qint64 ordered = addRecord(id, "menu", Json{{"name", "Stew"}});
    const qint64 extra = addRecord(id, "menu", Json{{"name", "Bread"}});
    const qint64 before = addRecord(id, "menu", Json{{"name", "Old dish"}});
    // Stew is linked through the single "dish" field and Bread through the "extras" list; either
    // kind of link has to protect a record.
    addRecord(id, "orders", Json{{"title", "Order 1"}, {"dish", ordered}, {"extras", Json::array({extra})}});
    const QString photo = filesFolder(id) + QStringLiteral("/p1.png");
    writeFile(photo);

    AppDraft draft = manager->startDraft(id);
    // "Old dish" isn't listed because the draft didn't add it, so it must stay. The id 999999
    // matches no record and must not stop the others from being taken back.
    draft.added[QStringLiteral("menu")] = {lone, ordered, extra, 999999};
    // A table that the layout doesn't have is passed over without failing the discard.
    draft.added[QStringLiteral("gone_table")] = {1};
    draft.files = {QStringLiteral("/files/p1.png")};
    draft.rev = 1;
    manager->saveDraft(id, draft);

    runTask(manager->discardDraft(id));

    // Only Soup goes: it was added by the draft and nothing links to it.
    EXPECT_EQ(idsOf(id, "menu"), (std::set<qint64>{ordered, extra, before}));
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_FALSE(manager->draft(id));
    EXPECT_EQ(manager->app(id)->spec(), shopLayout()) << "discarding never touches the live layout";
}

TEST_F(AppDraftsTest, LinkedIdsReadLinkAndLinksFields) {
    const qint64 id = addLayout(shopLayout());
    const qint64 a = addRecord(id, "menu", Json{{"name", "A"}});
    const qint64 b = addRecord(id, "menu", Json{{"name", "B"}});
    const qint64 c = addRecord(id, "menu", Json{{"name", "C"}});
    addRecord(id, "menu", Json{{"name", "D"}});
    const qint64 room = addRecord(id, "rooms", Json{{"name", "Hall"}});
    // One order reaches A through the single link and B and C through the list, while D is left
    // unlinked and must not show up.
    addRecord(id, "orders",
              Json{{"title", "1"}, {"dish", a}, {"extras", Json::array({b, c})}, {"room", room}});

    const QSet<qint64> menu = runTask(manager->linkedIds(id, shopLayout(), QStringLiteral("menu")));
    EXPECT_EQ(menu, (QSet<qint64>{a, b, c}));
    const QSet<qint64> rooms = runTask(manager->linkedIds(id, shopLayout(), QStringLiteral("rooms")));
    EXPECT_EQ(rooms, (QSet<qint64>{room}));
    // No field in the layout points at orders, so there is nothing to collect, even though the
    // table has a record.
    EXPECT_TRUE(runTask(manager->linkedIds(id, shopLayout(), QStringLiteral("orders"))).isEmpty());
}

TEST_F(AppDraftsTest, KeepOnlyRowsRemovesMarksOrLeavesEachRecord) {
    const qint64 id = addLayout(shopLayout());
    const qint64 keep = addRecord(id, "menu", Json{{"name", "Keep"}, {"available", true}});
    const qint64 linked = addRecord(id, "menu", Json{{"name", "Linked"}, {"available", true}});
    const qint64 loose = addRecord(id, "menu", Json{{"name", "Loose"}, {"available", true}});
    const qint64 roomKept = addRecord(id, "rooms", Json{{"name", "Hall"}});
    const qint64 roomLinked = addRecord(id, "rooms", Json{{"name", "Garden"}});
    const qint64 roomLoose = addRecord(id, "rooms", Json{{"name", "Cellar"}});
    addRecord(id, "orders", Json{{"title", "1"}, {"dish", linked}, {"room", roomLinked}});

    // An empty list means that no choice was made. Taken literally it would remove every record
    // that isn't linked.
    runTask(manager->keepOnlyRows(id, QStringLiteral("menu"), {}));
    EXPECT_EQ(idsOf(id, "menu"), (std::set<qint64>{keep, linked, loose})) << "an empty list changes nothing";

    // Covers the three outcomes at once: "Keep" is listed and untouched, "Linked" is used by an
    // order and only marked unavailable, "Loose" is neither and is removed.
    runTask(manager->keepOnlyRows(id, QStringLiteral("menu"), {keep}));
    EXPECT_EQ(idsOf(id, "menu"), (std::set<qint64>{keep, linked}));
    EXPECT_EQ(recordOf(id, "menu", linked)["available"], false) << "a linked dish stays, no longer offered";
    EXPECT_EQ(recordOf(id, "menu", keep)["available"], true);

    // Taken beforehand so that the whole record can be compared: rooms have no yesno field to
    // switch off, so a linked room must come through unchanged.
    const Json gardenBefore = recordOf(id, "rooms", roomLinked);
    runTask(manager->keepOnlyRows(id, QStringLiteral("rooms"), {roomKept}));
    EXPECT_EQ(idsOf(id, "rooms"), (std::set<qint64>{roomKept, roomLinked}));
    EXPECT_NE(roomLoose, roomKept);
    EXPECT_EQ(recordOf(id, "rooms", roomLinked), gardenBefore) << "no availability field: left as it is";

    // An unknown table and an unknown app both end quietly, without an error.
    EXPECT_NO_THROW(runTask(manager->keepOnlyRows(id, QStringLiteral("nope"), {keep})));
    EXPECT_NO_THROW(runTask(manager->keepOnlyRows(404, QStringLiteral("menu"), {keep})));
}

TEST_F(AppDraftsTest, CleanDraftFilesDeletesOnlyUnusedPhotosOfItsOwnNames) {
    AppSpec live = shopLayout();
    putSiteValue(live.site, "hero", std::string("/files/inspec.png"));
    const qint64 id = addLayout(live);
    ASSERT_TRUE(manager->app(id)->spec().siteValue("hero"));
    // The file name sits in the middle of ordinary text, so a mention anywhere in the value is
    // enough to count as use.
    addRecord(id, "rooms", Json{{"name", "See inrecord.webp"}});
    const QString photos = filesFolder(id);
    // Resolves to the folder above the photos, so the link made below points out of the app's own
    // files.
    const QString outside = photos + QStringLiteral("/../outside.jpg");
    writeFile(outside);
    ASSERT_TRUE(QFile::link(outside, photos + QStringLiteral("/link.png")));

    // The flag says whether the file must survive. Two stay because of their names, a capital
    // letter and a .bmp ending, and two because the layout or a record mentions them. The unused
    // ones and the link go.
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("unused1.jpg"), false}, {QStringLiteral("unused2.jpeg"), false},
        {QStringLiteral("Capital.jpg"), true},  {QStringLiteral("photo.bmp"), true},
        {QStringLiteral("inspec.png"), true},   {QStringLiteral("inrecord.webp"), true},
        {QStringLiteral("link.png"), false},
    };
    QStringList files;
    for (const auto& [name, stays] : cases) {
        // link.png already exists as a link; writing to it would go through to outside.jpg and not
        // create a file in the folder.
        if (name != QStringLiteral("link.png"))
            writeFile(photos + QLatin1Char('/') + name);
        files.append(QStringLiteral("/files/") + name);
    }
    // One name was never written, and the next repeats a file that is gone by the time it is
    // reached. Neither may stop the cleaning.
    files.append(QStringLiteral("/files/missing.gif"));
    files.append(QStringLiteral("/files/unused1.jpg"));

    runTask(manager->cleanDraftFiles(id, files));

    for (const auto& [name, stays] : cases) {
        const QFileInfo info(photos + QLatin1Char('/') + name);
        // exists() follows a link to its target, so isSymLink is checked as well to notice a link
        // that is left with nothing behind it.
        EXPECT_EQ(info.exists() || info.isSymLink(), stays) << name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(outside)) << "a link goes, never what it points at";
}

} // namespace
} // namespace harlune::testing
