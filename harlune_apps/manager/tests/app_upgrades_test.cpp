/*
 * Tests bringing an app up to the latest state of the template it was made from without losing the
 * owner's changes. The first fixture stores hand-written plans and upgrades them to a small diner
 * template, with a local HTTP peer answering for the stock photo host. A dry run returns the notes
 * an applied upgrade would return, so many tests call both and then check that nothing is left to
 * offer. The second fixture makes an app from a real template, takes parts out and goes through
 * the update calls above that: notes, saved version, undo and the list of apps with updates.
 */
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/core/site_extras.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

Json dishTable(Json fields) {
    return specTable("dishes", "Dishes", "What we serve", "see", std::move(fields));
}

Json reviewsTable() {
    return specTable("reviews", "Reviews", "What guests say", "see+add",
                     Json::array({specField("name", "Name", "text"), specField("text", "Review", "text")}));
}

Json bookingsTable() {
    return specTable("bookings", "Bookings", "Table bookings", "add",
                     Json::array({specField("name", "Name", "text", {.req = true}),
                                  specField("date", "Date", "date"), specField("time", "Time", "time")}));
}

// The latest state of a diner template: a dish field the older apps lack, a reviews table with samples, a
// fuller front page with a picture, and a reviews page.
AppTemplate dinerTemplate() {
    // A new object is built on each call, so a test may alter its copy and compare another against
    // a fresh one. The app name "Sample Diner" also stands in the hero title, which lets a test
    // check that the text takes on the app's own name.
    AppTemplate diner;
    diner.id = "test_diner";
    diner.name = "Diner";
    diner.summary = "A test diner";
    diner.plan =
        Json{{"name", "Sample Diner"},
             {"tables", Json::array({dishTable(Json::array({specField("name", "Name", "text", {.req = true}),
                                                            specField("price", "Price", "money"),
                                                            specField("diet", "Diet", "text")})),
                                     reviewsTable()})},
             {"pages",
              Json::array({page("home", "Home",
                                Json::array({Json{{"type", "hero"},
                                                  {"title", "Welcome to Sample Diner"},
                                                  {"image", "unsplash:home-1"}},
                                             featuresBlock("Why us", {"Fresh: Cooked daily"}),
                                             listBlock("dishes", "Our dishes")})),
                           page("menu", "Menu",
                                Json::array({heroBlock("Menu", "All day"), listBlock("dishes", "Dishes")})),
                           page("reviews", "Reviews", Json::array({listBlock("reviews", "Reviews")}))})}};
    // The samples cover both tables, although the older app already has dishes. That is what shows
    // whether an upgrade fills new tables alone.
    diner.example = Json{{"dishes", Json::array({Json{{"name", "Pie"}}})},
                         {"reviews", Json::array({Json{{"name", "Ann"}, {"text", "Lovely"}},
                                                  Json{{"name", "Bo"}, {"text", "Great"}}})}};
    return diner;
}

// An app made from an older state of the diner: the owner renamed the price, added a field of their own,
// and put a text block of their own on the menu page.
Json olderDiner(const std::string& priceLabel = "Cost") {
    // Price comes before name and has the type text, unlike the template, so both the field order
    // and the type have something to correct. The diet field, the reviews table and the reviews
    // page are left out as the gains to find.
    return Json{
        {"name", "Rosa's"},
        {"tables", Json::array({dishTable(Json::array({specField("price", priceLabel, "text"),
                                                       specField("name", "Name", "text", {.req = true}),
                                                       specField("notes", "Notes", "text")}))})},
        {"pages",
         Json::array({page("home", "Home", Json::array({heroBlock("Welcome to Rosa's", "Hello")})),
                      page("menu", "Menu", Json::array({textBlock("Ask about today's specials")}))})}};
}

std::vector<std::string> listedIds(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& entry : list)
        ids.push_back(entry.value("id", ""));
    return ids;
}

std::vector<std::string> blockTypes(const Json& page) {
    std::vector<std::string> types;
    for (const Json& block : page["blocks"])
        types.push_back(block.value("type", ""));
    return types;
}

// Returns a reference into the given list, so the list must outlive its use. A miss gives a static
// null value, because a reference to a local one would dangle.
const Json& entryWithId(const Json& list, const std::string& id) {
    for (const Json& entry : list)
        if (entry.value("id", "") == id)
            return entry;
    static const Json none;
    return none;
}

class AppUpgradesTest : public ManagerFixture {
protected:
    // The photo host setting points at the local peer, which answers requests with a small JPEG
    // unless a test queues something else.
    void SetUp() override {
        ManagerFixture::SetUp();
        db->setSetting(StockPhotos::hostKey(), peer.url());
        peer.otherwise(HttpPeer::raw(QByteArray(2400, 'h'), 200, "image/jpeg"));
    }

    // The plan goes through AppSpec before it is stored, so later comparisons with layoutOf() are
    // between specs in the same written form. The request text is set separately; it matters to
    // the search for the app's template, which tries it against template summaries.
    qint64 addLayout(const Json& plan, const QString& request = QStringLiteral("older")) {
        const AppSpec spec = AppSpec::fromJson(plan);
        const qint64 id = addApp(QString::fromStdString(spec.name), firstPort, QStringLiteral("stopped"),
                                 QString::fromStdString(spec.toJson().dump()));
        db->update(QStringLiteral("apps"), id, DbRow{{QStringLiteral("request"), request}});
        return id;
    }
    Json layoutOf(qint64 id) { return manager->app(id)->spec().toJson(); }
    // Runs the coroutine to its end and returns its notes. With apply false nothing is stored.
    QStringList upgrade(qint64 id, const AppTemplate& from, bool apply) {
        return runTask(manager->upgradeToTemplate(id, from, apply));
    }
    // Counts the records of one table of one app, as records of different apps and tables share
    // app_rows.
    qint64 recordCount(qint64 id, const char* table) {
        return db
            ->select(QStringLiteral("SELECT COUNT(*) AS n FROM app_rows WHERE app_id = ? AND tbl = ?"),
                     {id, QString::fromLatin1(table)})
            .first()
            .integer(QStringLiteral("n"));
    }

    HttpPeer peer;
};

TEST_F(AppUpgradesTest, ADryRunNamesEachGainAndChangesNothing) {
    const qint64 id = addLayout(olderDiner());
    const Json before = layoutOf(id);

    const QStringList notes = upgrade(id, dinerTemplate(), false);

    // Changed tables come first, then new tables, fuller pages and new pages. The price's change
    // from text to money gets no note, and the menu page is not named because it holds a block of
    // the owner's.
    EXPECT_EQ(notes,
              (QStringList{QStringLiteral("Dishes: Diet"), QStringLiteral("New: Reviews"),
                           QStringLiteral("A fuller “Home” page"), QStringLiteral("New page: Reviews")}));
    EXPECT_EQ(layoutOf(id), before);
    // A dry run does not fetch the pictures it would need, nor does it add samples.
    EXPECT_TRUE(peer.seen().empty());
    EXPECT_EQ(recordCount(id, "reviews"), 0);
}

TEST_F(AppUpgradesTest, TheUpgradeKeepsTheOwnersLabelsFieldsAndBlocksAndAddsSamplesOnlyToNewTables) {
    const AppTemplate diner = dinerTemplate();
    const qint64 id = addLayout(olderDiner());

    const QStringList notes = upgrade(id, diner, true);
    ASSERT_EQ(notes.size(), 4);

    const Json spec = layoutOf(id);
    const Json& dishes = entryWithId(spec["tables"], "dishes");
    // Template fields come first in the template's order and the owner's own follow: price, name,
    // notes becomes name, price, diet, notes.
    EXPECT_EQ(listedIds(dishes["fields"]), (std::vector<std::string>{"name", "price", "diet", "notes"}));
    const Json& price = entryWithId(dishes["fields"], "price");
    // The owner's label wins, but the type follows the template.
    EXPECT_EQ(price["label"], "Cost");
    EXPECT_EQ(price["type"], "money");
    EXPECT_EQ(listedIds(spec["tables"]), (std::vector<std::string>{"dishes", "reviews"}));
    EXPECT_EQ(listedIds(spec["pages"]), (std::vector<std::string>{"home", "menu", "reviews"}));

    // The fuller front page came with its picture and the app's own name.
    const Json& home = entryWithId(spec["pages"], "home");
    // The old front page held a lone hero, a kind of block the template's page has too, so it
    // could be replaced by the fuller page. The picture reference has become a path among the
    // app's own files.
    EXPECT_EQ(blockTypes(home), (std::vector<std::string>{"hero", "features", "list"}));
    EXPECT_EQ(home["blocks"][0]["image"], "/files/home1h.jpg");
    EXPECT_EQ(home["blocks"][0]["title"], "Welcome to Rosa's");
    // The menu page holds a block of the owner's that the template page lacks: it stays as it was.
    EXPECT_EQ(blockTypes(entryWithId(spec["pages"], "menu")), std::vector<std::string>{"text"});

    // Reviews is new and gets both samples. Dishes existed before, so the sample pie is not added
    // even though the table is empty.
    EXPECT_EQ(recordCount(id, "reviews"), 2);
    EXPECT_EQ(recordCount(id, "dishes"), 0);
    EXPECT_EQ(logLines.back(), QStringLiteral("Updated Rosa's to the latest Diner template (data kept)"));

    // Nothing is left to bring, and the template itself was not touched.
    EXPECT_TRUE(upgrade(id, diner, false).isEmpty());
    EXPECT_EQ(diner.plan, dinerTemplate().plan);
}

TEST_F(AppUpgradesTest, AChangeTheOwnerSavesWhileThePicturesComeIsKept) {
    const qint64 id = addLayout(olderDiner());
    // The held answer must be queued before the upgrade starts, or the fixture's ready JPEG would
    // be served and leave no gap in which to save.
    peer.then(peer.hold());
    QCoro::Task<QStringList> upgrading = manager->upgradeToTemplate(id, dinerTemplate(), true);
    // Once the request has arrived, the upgrade is waiting for the picture with its first plan
    // already worked out from the old layout.
    ASSERT_TRUE(peer.waitForRequests(1));

    Json changed = layoutOf(id);
    changed["name"] = "Rosa's Kitchen";
    changed["tables"].push_back(
        specTable("staff", "Staff", "Who works here", "", Json::array({specField("name", "Name", "text")})));
    // This save has to finish before the release below. It changes the name and adds a table, so
    // an upgrade that stored its earlier plan would lose both.
    runTask(manager->saveSpec(id, AppSpec::fromJson(changed)));
    peer.release(platform::http::Response(200, QByteArray(2400, 'h'), "image/jpeg"));

    EXPECT_EQ(runTask(std::move(upgrading)).size(), 4);
    const Json spec = layoutOf(id);
    EXPECT_EQ(spec["name"], "Rosa's Kitchen");
    // The staff table saved in the meantime keeps its place and the new reviews table goes after
    // it. The hero title checked below likewise uses the name as it is now, not as it was at the
    // start.
    EXPECT_EQ(listedIds(spec["tables"]), (std::vector<std::string>{"dishes", "staff", "reviews"}));
    const Json& hero = entryWithId(spec["pages"], "home")["blocks"][0];
    EXPECT_EQ(hero["image"], "/files/home1h.jpg");
    EXPECT_EQ(hero["title"], "Welcome to Rosa's Kitchen");
    // The picture was fetched once, whatever was worked out again.
    EXPECT_EQ(peer.seen().size(), 1u);
}

// Both upgrades share one template object. The first app calls its price "Cost"; if that label
// were written into the template while merging, the second app, which has no price field yet,
// would receive "Cost" instead of "Price".
TEST_F(AppUpgradesTest, EachAppGainsTheTemplatesOwnLabels) {
    const AppTemplate diner = dinerTemplate();
    Json second = olderDiner();
    second["tables"][0]["fields"] = Json::array({specField("name", "Dish", "text", {.req = true})});
    const qint64 first = addLayout(olderDiner());
    const qint64 other = addLayout(second);

    EXPECT_TRUE(runTask(manager->upgradeApp(first, diner)));
    EXPECT_TRUE(runTask(manager->upgradeApp(other, diner)));

    const Json fields = entryWithId(layoutOf(other)["tables"], "dishes")["fields"];
    EXPECT_EQ(entryWithId(fields, "price")["label"], "Price");
    EXPECT_EQ(entryWithId(fields, "name")["label"], "Dish");
}

TEST_F(AppUpgradesTest, AChangedLabelAloneGivesNoNoteAndTheUpgradeIsThenDone) {
    // Only the label of a shared field differs: the table is rewritten with the rest, but no note is due.
    Json plan = dinerTemplate().plan;
    plan["name"] = "Rosa's";
    plan["tables"][0]["fields"][0]["label"] = "Dish";
    const qint64 id = addLayout(plan);
    EXPECT_TRUE(upgrade(id, dinerTemplate(), false).isEmpty());

    // Index 2 is the diet field. With it gone there is a real gain to report, and the note names
    // that field alone, although the name field's label differs as well.
    plan["tables"][0]["fields"].erase(2);
    const qint64 older = addLayout(plan);
    EXPECT_EQ(upgrade(older, dinerTemplate(), false), QStringList{QStringLiteral("Dishes: Diet")});
    EXPECT_EQ(upgrade(older, dinerTemplate(), true), QStringList{QStringLiteral("Dishes: Diet")});
    // The kept label "Dish" must not count as a remaining difference, or the app would be offered
    // the same update for ever.
    EXPECT_TRUE(upgrade(older, dinerTemplate(), false).isEmpty());
    EXPECT_EQ(entryWithId(entryWithId(layoutOf(older)["tables"], "dishes")["fields"], "name")["label"],
              "Dish");
}

TEST_F(AppUpgradesTest, NewTablesAndPagesStopAtTheAppsRoom) {
    // The template's two pages and its reviews table are all new to these apps.
    AppTemplate roomy = dinerTemplate();
    // The reviews page is listed first, so it takes the last free place when there is room for one
    // page.
    roomy.plan["pages"] =
        Json::array({page("reviews", "Reviews", Json::array({listBlock("reviews", "Reviews")})),
                     page("story", "Our story", Json::array({textBlock("Since 1990")}))});
    struct Case {
        const char* name;
        int tables; // besides "dishes"
        int pages;
        QStringList notes;
    };
    const QString newTable = QStringLiteral("New: Reviews");
    const QString reviews = QStringLiteral("New page: Reviews");
    const QString story = QStringLiteral("New page: Our story");
    // The cases put the limits at twelve tables and ten pages. Ten extra tables and dishes make
    // eleven, so reviews fits as the twelfth; with eleven extra it does not. Nine pages leave room
    // for one of the two new ones, ten for neither.
    const std::vector<Case> cases = {
        {"room for all", 0, 1, {newTable, reviews, story}},
        {"eleven tables", 10, 1, {newTable, reviews, story}},
        // The reviews page waits for the reviews table, which finds no room.
        {"twelve tables", 11, 1, {story}},
        {"nine pages", 0, 9, {newTable, reviews}},
        {"ten pages", 0, 10, {newTable}},
    };
    for (const Case& c : cases) {
        Json plan = olderDiner();
        // Giving dishes the template's fields keeps a "Dishes: Diet" note out of the expected
        // lists.
        plan["tables"][0]["fields"] = roomy.plan["tables"][0]["fields"];
        for (int n = 0; n < c.tables; ++n)
            plan["tables"].push_back(specTable("extra_" + std::to_string(n), "Extra " + std::to_string(n), "",
                                               "see", Json::array({specField("name", "Name", "text")})));
        plan["pages"] = Json::array();
        for (int n = 0; n < c.pages; ++n)
            plan["pages"].push_back(page("p" + std::to_string(n), "Page " + std::to_string(n),
                                         Json::array({textBlock("Page text " + std::to_string(n))})));
        const qint64 id = addLayout(plan);
        // Makes sure the layout was stored at its full size. If tables or pages had been cut on
        // the way in, the case would be testing a different amount of room.
        ASSERT_EQ(layoutOf(id)["tables"].size(), static_cast<std::size_t>(c.tables + 1)) << c.name;
        ASSERT_EQ(layoutOf(id)["pages"].size(), static_cast<std::size_t>(c.pages)) << c.name;
        EXPECT_EQ(upgrade(id, roomy, false), c.notes) << c.name;
        // The update does what its notes promised, no more and no less.
        EXPECT_EQ(upgrade(id, roomy, true), c.notes) << c.name;
        // Parts that found no room are not offered again on the next run, so the notes are empty
        // even for a full app.
        EXPECT_EQ(upgrade(id, roomy, false), QStringList()) << c.name;
    }
}

TEST_F(AppUpgradesTest, PartsTheOwnerSwitchedOffAreNotOfferedAgain) {
    AppTemplate diner = dinerTemplate();
    diner.plan["tables"].push_back(bookingsTable());
    diner.plan["pages"].push_back(
        page("book", "Book", Json::array({formBlock("bookings", "Book a table", "Book", "Thanks")})));
    struct Case {
        const char* name;
        Json off;
        bool offered;
    };
    // The switched-off key is "booking", while the table is "bookings" and the page is "book", so
    // one key has to hold back both. The other key matches nothing here and must not hide them.
    const std::vector<Case> cases = {
        {"booking switched off", Json::array({"booking"}), false},
        {"another part switched off", Json::array({"reviews_x"}), true},
    };
    for (const Case& c : cases) {
        Json plan = diner.plan;
        plan["name"] = "Rosa's";
        // Keeps the first two tables and three pages, which leaves out exactly the bookings table
        // and the book page added above. The elements are copied into a new array before it
        // replaces the old one.
        plan["tables"] = Json::array({plan["tables"][0], plan["tables"][1]});
        plan["pages"] = Json::array({plan["pages"][0], plan["pages"][1], plan["pages"][2]});
        plan["core"] = Json{{"template", "test_diner"}, {"off", c.off}};
        const qint64 id = addLayout(plan);
        const QStringList notes = upgrade(id, diner, false);
        EXPECT_EQ(notes.contains(QStringLiteral("New: Bookings")), c.offered) << c.name;
        EXPECT_EQ(notes.contains(QStringLiteral("New page: Book")), c.offered) << c.name;
    }
}

TEST_F(AppUpgradesTest, AnAppThatIsGoneOrUnreadableHasNoNotes) {
    // The row exists but its spec text cannot be parsed. Like an id with no row, it must end in an
    // empty result and not in an exception, even when the upgrade is to be applied.
    const qint64 broken =
        addApp(QStringLiteral("Broken"), firstPort, QStringLiteral("running"), QStringLiteral("{not json"));
    EXPECT_TRUE(upgrade(999, dinerTemplate(), false).isEmpty());
    EXPECT_TRUE(upgrade(broken, dinerTemplate(), true).isEmpty());
    EXPECT_FALSE(runTask(manager->upgradeApp(999, dinerTemplate())));
    EXPECT_TRUE(runTask(manager->updateNotes(999)).isEmpty());
    EXPECT_TRUE(runTask(manager->updateWebsite(broken)).isEmpty());
}

TEST_F(AppUpgradesTest, TheTemplateIsFoundByItsSummaryElseByTheCore) {
    const AppTemplate& first = appTemplates().front();
    const AppTemplate& second = appTemplates().at(1);
    Json byCore = AppSpec().toJson();
    // The core names the second template while the first case's request carries the first one's
    // summary, so that case also proves which of the two wins.
    byCore["core"] = Json{{"template", second.id}};
    struct Case {
        const char* name;
        QString request;
        Json spec;
        const AppTemplate* expected;
    };
    const std::vector<Case> cases = {
        {"summary", QString::fromStdString(first.summary), byCore, &first},
        {"core", QStringLiteral("made by hand"), byCore, &second},
        {"neither", QStringLiteral("made by hand"), AppSpec().toJson(), nullptr},
    };
    for (const Case& c : cases) {
        const qint64 id = addLayout(c.spec, c.request);
        // Pointers are compared, so the result must be the entry in the shared template list
        // itself and not an equal copy.
        EXPECT_EQ(manager->templateOf(*manager->app(id)), c.expected) << c.name;
    }
}

// A real template app: made, then set back to an older state by taking a page, a field and the extras out.
class WebsiteUpdateTest : public AppUpgradesTest {
protected:
    // The titles and labels are read before the parts are erased, since the expected notes are
    // built from them. The members hold the values of the latest call; repeated calls start from
    // the same template and details.
    qint64 makeOlderApp() {
        const AppTemplate& from = appTemplates().front();
        SetupAnswers details{.examples = true, .features = {{"duz", false}}, .name = "Harbour Kitchen"};
        const qint64 id = runTask(manager->createFromTemplate(from, details));
        Json spec = layoutOf(id);
        removedPage = spec["pages"].back().value("title", "");
        spec["pages"].erase(spec["pages"].size() - 1);
        Json& fields = spec["tables"][0]["fields"];
        removedField = fields.back().value("label", "");
        tableTitle = spec["tables"][0].value("title", "");
        fields.erase(fields.size() - 1);
        spec["site"].erase("extras");
        // Saving the reduced spec leaves no saved version behind: the update test later finds
        // exactly one, made by the update itself.
        runTask(manager->saveSpec(id, AppSpec::fromJson(spec)));
        return id;
    }
    std::string removedPage, removedField, tableTitle;
};

TEST_F(WebsiteUpdateTest, AFreshAppHasNothingToUpdateAndStoresNoVersion) {
    SetupAnswers details{.examples = true, .features = {{"duz", false}}, .name = "Harbour Kitchen"};
    const qint64 id = runTask(manager->createFromTemplate(appTemplates().front(), details));
    const Json before = layoutOf(id);

    EXPECT_TRUE(runTask(manager->updateNotes(id)).isEmpty());
    EXPECT_TRUE(runTask(manager->updateWebsite(id)).isEmpty());
    // With nothing to bring, no version is saved, so an empty update does not add a step to undo.
    EXPECT_TRUE(manager->versions(id).empty());
    EXPECT_EQ(layoutOf(id), before);
}

TEST_F(WebsiteUpdateTest, UpdatingSavesAVersionFirstThenBringsTheTemplateAndTheExtras) {
    const qint64 id = makeOlderApp();
    const Json older = layoutOf(id);
    AppSpec olderSpec = AppSpec::fromJson(older);

    const QStringList planned = runTask(manager->updateNotes(id));
    // The template's changes are listed first, the field before the page, and the notes for the
    // extras follow. The update must return the same list that was planned.
    QStringList expected{QString::fromStdString(tableTitle + ": " + removedField),
                         QString::fromStdString("New page: " + removedPage)};
    for (const std::string& note : newExtrasNotes(olderSpec))
        expected.append(QString::fromStdString(note));
    EXPECT_EQ(planned, expected);

    EXPECT_EQ(runTask(manager->updateWebsite(id)), expected);

    const std::vector<AppVersion> versions = manager->versions(id);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].note, QStringLiteral("Before the update to the latest ") +
                                    QString::fromStdString(appTemplates().front().name));
    // The version holds the layout from before the update, which shows that it was saved before
    // the changes were applied.
    EXPECT_EQ(versions[0].spec.toJson(), older);
    EXPECT_TRUE(runTask(manager->updateNotes(id)).isEmpty());
    EXPECT_TRUE(newExtras(manager->app(id)->spec()).empty());

    // Undo takes the whole update back.
    EXPECT_TRUE(runTask(manager->undo(id)));
    // After the undo the same notes are due again, in the same order, so the template parts and
    // the extras were both taken back.
    EXPECT_EQ(runTask(manager->updateNotes(id)), expected);
}

TEST_F(WebsiteUpdateTest, OnlyRunningAppsAreOfferedUpdatesAndTheSiteAsksOnlyWhileRunning) {
    // Four apps, one per situation: running, paused and stopped with updates due, and running with
    // none due. Just the first may be listed, so both the state and the notes decide.
    const qint64 running = makeOlderApp();
    const qint64 paused = makeOlderApp();
    runTask(manager->pause(paused));
    const qint64 stopped = makeOlderApp();
    runTask(manager->stop(stopped));
    const qint64 upToDate = runTask(manager->createFromTemplate(
        appTemplates().front(), SetupAnswers{.examples = true, .features = {{"duz", false}}}));

    const std::vector<WebsiteUpdate> updates = runTask(manager->websiteUpdates());
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].id, running);
    EXPECT_EQ(updates[0].name, QStringLiteral("Harbour Kitchen"));
    EXPECT_EQ(updates[0].notes, runTask(manager->updateNotes(running)));
    EXPECT_EQ(manager->runState(upToDate), AppRun::running);

    // The site's own hooks: notes while the stored status is running, none while paused.
    AppServer* runningSite = manager->serverOf(running);
    AppServer* pausedSite = manager->serverOf(paused);
    // A paused app still has a server object. The check also guards the uses of both pointers
    // below.
    ASSERT_TRUE(runningSite && pausedSite);
    EXPECT_EQ(runTask(runningSite->hooks.updateNotes()), updates[0].notes);
    EXPECT_TRUE(runTask(pausedSite->hooks.updateNotes()).isEmpty());
    // Pausing hides the notes but does not block the update: called directly, the hook still
    // brings the changes. The manager then has no notes left for that app.
    EXPECT_FALSE(runTask(pausedSite->hooks.updateWebsite()).isEmpty());
    EXPECT_TRUE(runTask(manager->updateNotes(paused)).isEmpty());
}

} // namespace
} // namespace harlune::testing
