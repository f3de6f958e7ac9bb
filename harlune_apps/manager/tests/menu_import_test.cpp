/*
 * Drives the manager's menu import against a real row store, with canned model replies standing in
 * for a language model. Reading turns page pictures and typed text into dishes, saving turns those
 * dishes into records of the app's dishes table, and addRows underneath matches, adds or replaces
 * the records. The tests check each stage by itself, then the whole path through the hooks of a
 * running site. Results are read back through AppData with the app's current spec, so a test sees
 * what was stored and not just what a call returned. The fixture's replies are used up in order,
 * so a test must queue them in the order the prompts are sent.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/no_vision.h"
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_apps/store/row_filter.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// Keys in extra are written last, so they add to the three basic ones or overwrite them.
Json menuField(const char* id, const char* label, const char* type, Json extra = Json::object()) {
    Json made{{"id", id}, {"label", label}, {"type", type}};
    for (auto& [key, value] : extra.items())
        made[key] = value;
    return made;
}

// A restaurant whose dishes table has the given fields (after its name), an orders table linking to dishes,
// and one page.
Json menuRestaurant(Json dishFields, Json site = Json::object()) {
    // The name comes first and is required whatever fields a test passes. The refusal test relies
    // on this: an empty name is a refusal of the first field.
    Json fields = Json::array({menuField("name", "Name", "text", Json{{"required", true}})});
    for (const Json& each : dishFields)
        fields.push_back(each);
    // The orders table exists so that a dish can be the target of a link, which changes what a
    // replace may do with it. It is built in even where a test adds no orders.
    return Json{
        {"name", "Rosa"},
        {"site", std::move(site)},
        {"tables",
         Json::array(
             {Json{{"id", "dishes"}, {"title", "Dishes"}, {"access", "see"}, {"fields", fields}},
              Json{{"id", "orders"},
                   {"title", "Orders"},
                   {"fields", Json::array({menuField("customer", "Customer", "text"),
                                           menuField("dish", "Dish", "link", Json{{"link", "dishes"}})})}}})},
        {"pages", Json::array({Json{{"id", "home"},
                                    {"title", "Home"},
                                    {"blocks", Json::array({Json{{"type", "text"}, {"text", "Hi"}}})}}})}};
}

// The order matters: a test below reaches the price as element 3, counting category, secret and
// description before it.
Json fullDishes() {
    return Json::array(
        {menuField("category", "Category", "choice", Json{{"options", Json::array({"Starters"})}}),
         menuField("secret", "Secret", "choice",
                   Json{{"options", Json::array({"x"})}, {"manager_only", true}}),
         menuField("description", "Description", "text"), menuField("price", "Price", "money"),
         menuField("vegetarian", "Vegetarian", "yesno"), menuField("vegan", "Vegan", "yesno"),
         menuField("available", "Available", "yesno")});
}

Json menuDish(const char* name, const char* category = nullptr) {
    // Without a category the key is left out altogether, not set to null or an empty string, which
    // is the case of a dish that names no category.
    Json made{{"name", name}};
    if (category)
        made["category"] = category;
    return made;
}

// Keeps the order of the records and gives an empty string for one without a name, so a comparison
// also catches a wrong order or an extra nameless row.
std::vector<std::string> dishNamesOf(const std::vector<Json>& records) {
    std::vector<std::string> names;
    for (const Json& record : records)
        names.push_back(record.value("name", std::string()));
    return names;
}

class MenuImportTest : public ManagerFixture {
protected:
    // Takes firstPort every time, so it suits a test with one restaurant. A test that needs
    // several apps calls addApp itself with a port for each.
    qint64 addRestaurant(const Json& spec) {
        return addApp(QStringLiteral("Rosa"), firstPort, QStringLiteral("stopped"),
                      QString::fromStdString(spec.dump()));
    }
    // Reads the app from the manager again on each call, so it shows choices that a save has just
    // stored. The id must belong to an existing app, as the result is dereferenced unchecked.
    AppSpec specOf(qint64 id) { return manager->app(id)->spec(); }
    AppData dataFor(qint64 id) { return AppData(manager->rowStore(), *db, id, specOf(id), clock); }
    // Reads as the manager, so manager-only fields are in the rows too. The limit is far above the
    // 500 or so records a test adds, so no row is missing from a result merely because of paging.
    std::vector<Json> live(qint64 id, const char* table = "dishes") {
        AppData data = dataFor(id);
        AppData::RowsOptions options;
        options.limit = 100000;
        options.manager = true;
        return runTask(data.rows(QString::fromUtf8(table), options));
    }
    // Counts the dishes including the soft-deleted ones, which live() leaves out. The difference
    // between the two tells a soft delete from a real one.
    qint64 withDeleted(qint64 id) {
        AppData data = dataFor(id);
        AppData::WhereOptions options;
        options.deletedToo = true;
        return static_cast<qint64>(runTask(data.where(QStringLiteral("dishes"), RowAll{}, options)).size());
    }
    // Adds as the manager and returns the new record's id. A link is given as the id of its
    // target, as the order for a soup does below.
    qint64 addRecord(qint64 id, const char* table, Json values) {
        AppData data = dataFor(id);
        AddOptions options;
        options.manager = true;
        options.ids = true;
        return runTask(data.add(QString::fromUtf8(table), std::move(values), options));
    }
    // Returns the whole AddedRows, with the ids added, the id matched for each input record and
    // the widened spec, where saveMenu gives only a count.
    AddedRows addRows(qint64 id, std::vector<Json> records, bool replace = false) {
        return runTask(
            manager->addRows(id, specOf(id), QStringLiteral("dishes"), std::move(records), replace));
    }
};

TEST_F(MenuImportTest, MatchesRecordsByFoldedNameAndCategoryAndAddsTheRestOnce) {
    const qint64 id = addRestaurant(menuRestaurant(fullDishes()));
    const qint64 soup = addRecord(id, "dishes", Json{{"name", "Café Soup"}, {"category", "Starters"}});
    // The first soup differs from the stored one in spaces, case and accent only, so it matches.
    // The second has another category and is a new dish. TART in sweets folds to the Tart added
    // just before it, so matching also covers records of the same call. Five records in, three
    // added.
    const AddedRows result =
        addRows(id, {menuDish("  cafe soup ", "STARTERS"), menuDish("Cafe Soup", "Mains"),
                     menuDish("Tart", "Sweets"), menuDish("TART", "sweets"), menuDish("Bread")});
    // These two must stop the test on failure, because the ids are indexed right after.
    ASSERT_EQ(result.count, 3);
    ASSERT_EQ(result.added.size(), 3u);
    // The soup was there; the second tart is the first one again.
    EXPECT_EQ(result.matched, (std::vector<qint64>{soup, result.added[0], result.added[1], result.added[1],
                                                   result.added[2]}));
    // The matched soup keeps its stored spelling; the incoming one does not overwrite it.
    EXPECT_EQ(dishNamesOf(live(id)), (std::vector<std::string>{"Café Soup", "Cafe Soup", "Tart", "Bread"}));
}

TEST_F(MenuImportTest, WidensPublicChoiceOptionsAndReplacesThemOnReplace) {
    const qint64 id = addRestaurant(menuRestaurant(fullDishes()));
    // Mains occurs twice, once with spaces around it, and must give a single trimmed option.
    // Starters comes last, which is what makes the two expected orders differ: widening keeps the
    // old option in front, replacing lists the options in the order the records first use them.
    const std::vector<Json> records{menuDish("Soup", " Mains "), menuDish("Tart", "Sweets"),
                                    menuDish("Pie", "Mains"), menuDish("Bread", "Starters"),
                                    Json{{"name", "Tea"}, {"secret", "y"}}};
    struct Case {
        bool replace;
        std::vector<std::string> categories;
    };
    for (const Case& each :
         {Case{false, {"Starters", "Mains", "Sweets"}}, Case{true, {"Mains", "Sweets", "Starters"}}}) {
        SCOPED_TRACE(each.replace);
        // Both cases start from the single option Starters, since the spec is read from the app
        // again and addRows hands the widened one back in its result without storing it.
        const AddedRows result =
            runTask(manager->addRows(id, specOf(id), QStringLiteral("dishes"), records, each.replace));
        const TableSpec* table = result.spec.table("dishes");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->fieldNamed("category")->options, each.categories);
        // A manager-only choice keeps its options.
        EXPECT_EQ(table->fieldNamed("secret")->options, std::vector<std::string>{"x"});
    }
    // Records without any value leave the options as they were, even on replace.
    const AddedRows none = runTask(
        manager->addRows(id, specOf(id), QStringLiteral("dishes"), std::vector<Json>{menuDish("Jam")}, true));
    // This would fail if either call above had stored its options, or if a replace with no
    // categories emptied the list.
    EXPECT_EQ(none.spec.table("dishes")->fieldNamed("category")->options,
              std::vector<std::string>{"Starters"});
}

// A refused record is tried again without the field the refusal names, so one bad value need not
// cost the whole dish. The limit is three dropped fields.
TEST_F(MenuImportTest, DropsTheFieldsARefusalNamesAtMostThreeTimes) {
    Json fields =
        Json::array({menuField("mail", "Contact email", "email"), menuField("count", "Portions", "number"),
                     menuField("mail2", "Backup email", "email"), menuField("weight", "Grams", "number")});
    const qint64 id = addRestaurant(menuRestaurant(fields));
    // Mail, count and mail2 are refused one after another, which uses up the three tries, and the
    // fourth attempt is stored. The next record has a bad weight as well, so its fourth attempt is
    // refused too and the record is given up.
    Json threeBad{{"name", "Soup"}, {"mail", "nope"}, {"count", "many"}, {"mail2", "nope"}, {"weight", 250}};
    Json fourBad{
        {"name", "Pie"}, {"mail", "nope"}, {"count", "many"}, {"mail2", "nope"}, {"weight", "heavy"}};
    // A refusal of the first field gives the record up at once.
    Json noName{{"name", ""}, {"count", 2}};
    const AddedRows result = addRows(id, {threeBad, fourBad, noName, menuDish("Tart")});
    EXPECT_EQ(result.count, 2);
    const std::vector<Json> rows = live(id);
    ASSERT_EQ(dishNamesOf(rows), (std::vector<std::string>{"Soup", "Tart"}));
    // The default is null, so a missing key and a null value both count as dropped.
    EXPECT_TRUE(rows[0].value("mail", Json()).is_null());
    EXPECT_TRUE(rows[0].value("count", Json()).is_null());
    EXPECT_TRUE(rows[0].value("mail2", Json()).is_null());
    // A good value survives the drops around it.
    EXPECT_EQ(rows[0].value("weight", 0), 250);
}

TEST_F(MenuImportTest, ReplaceSoftDeletesEveryOldRecordAndKeepsLinkedOnesSwitchedOff) {
    const qint64 id = addRestaurant(menuRestaurant(fullDishes()));
    // Available starts as true so that the switch to false can be seen after the replace.
    const qint64 ordered = addRecord(id, "dishes", Json{{"name", "Soup"}, {"available", true}});
    for (int i = 0; i < 501; ++i)
        addRecord(id, "dishes", Json{{"name", "Old " + std::to_string(i)}});
    // This link is what keeps the soup from being deleted with the others.
    addRecord(id, "orders", Json{{"customer", "Ann"}, {"dish", ordered}});

    // The new Soup has the name of an old one but is not matched to it: a replace adds every
    // incoming dish anew, hence a count of 2.
    const AddedRows result = addRows(id, {menuDish("Soup"), menuDish("Pie")}, true);
    EXPECT_EQ(result.count, 2);
    const std::vector<Json> rows = live(id);
    // The ordered soup stays for the order's sake, switched off, beside the new soup and pie.
    ASSERT_EQ(dishNamesOf(rows), (std::vector<std::string>{"Soup", "Soup", "Pie"}));
    EXPECT_EQ(rows[0].value("id", qint64(0)), ordered);
    // The default is true, so a record that lost the field would fail here as well.
    EXPECT_EQ(rows[0].value("available", true), false);
    EXPECT_NE(rows[1].value("id", qint64(0)), ordered);
    // Nothing was deleted for good: every old record is still there, marked deleted.
    EXPECT_EQ(withDeleted(id), 504);
}

TEST_F(MenuImportTest, SavesDishesAsRecordsOfTheTablesOwnFields) {
    const Json withDiets = fullDishes();
    const Json plain =
        Json::array({menuField("description", "Description", "text"), menuField("price", "Price", "money")});
    const Json noDescription = Json::array({menuField("price", "Price", "money")});
    // Each case pairs a table layout and site settings with one dish as the reader gives it and
    // the record it must become.
    struct Case {
        const char* what;
        Json fields;
        Json site;
        Json dish;
        Json record; // without id and system keys
    };
    // A value with a field of its own goes there; one without is turned into a note at the end of
    // the description. So Green with vegan, gluten free and nuts becomes one text joined by full
    // stops. Where the diet fields exist, vegan also sets vegetarian, and available is set to
    // true. A large price is written with two decimals in the site's currency, or in pounds when
    // none is set, and gives way to sizes when both are present.
    const std::vector<Case> cases{
        {"a vegan dish with both diet fields", withDiets, Json::object(),
         Json{{"name", " Salad "}, {"category", " Mains "}, {"price", 8.5}, {"vegan", true}},
         Json{{"name", "Salad"},
              {"category", "Mains"},
              {"price", 8.5},
              {"vegetarian", true},
              {"vegan", true},
              {"available", true}}},
        {"a vegan dish without diet fields", plain, Json::object(),
         Json{{"name", "Salad"},
              {"description", "Green"},
              {"vegan", true},
              {"gluten_free", true},
              {"allergens", "nuts"}},
         Json{{"name", "Salad"}, {"description", "Green. Vegan. Gluten free. Allergens: nuts"}}},
        {"a large price with no field for it", plain, Json::object(),
         Json{{"name", "Pizza"}, {"price", 9}, {"price_large", 11}},
         Json{{"name", "Pizza"}, {"description", "Large: £11.00"}, {"price", 9}}},
        {"the site's currency", plain, Json{{"currency", "€"}},
         Json{{"name", "Pizza"}, {"price", 9}, {"price_large", 11.5}},
         Json{{"name", "Pizza"}, {"description", "Large: €11.50"}, {"price", 9}}},
        {"sizes instead of the large note", plain, Json::object(),
         Json{{"name", "Pizza"}, {"price_large", 11}, {"sizes", "10in 9, 12in 11"}},
         Json{{"name", "Pizza"}, {"description", "Sizes: 10in 9, 12in 11"}}},
        {"no description field: the notes go", noDescription, Json::object(),
         Json{{"name", "Pizza"}, {"price", 9}, {"vegan", true}}, Json{{"name", "Pizza"}, {"price", 9}}},
    };
    // Every case adds one more app to the same database, so each gets the next port.
    int port = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const qint64 id = addApp(QStringLiteral("Rosa"), firstPort + port++, QStringLiteral("stopped"),
                                 QString::fromStdString(menuRestaurant(each.fields, each.site).dump()));
        EXPECT_EQ(runTask(manager->saveMenu(id, {each.dish}, false)), 1);
        const std::vector<Json> rows = live(id);
        ASSERT_EQ(rows.size(), 1u);
        Json record = Json::object();
        // Fields without a value read as null and are skipped, so an expected record lists only
        // what was filled in.
        for (auto& [key, value] : rows.front().items()) {
            // The view's own keys and the manager-only choice's default are not the dish's.
            if (key != "id" && key != "created_at" && key != "secret" && key.front() != '_' &&
                !value.is_null())
                record[key] = value;
        }
        // The whole record is compared, so a note or field that should not be there fails the case
        // too.
        EXPECT_EQ(record, each.record) << record.dump();
    }
}

TEST_F(MenuImportTest, SavingLeavesOutUntickedAndUnpricedDishesAndLogsTheCount) {
    Json fields = fullDishes();
    // The index counts within fullDishes, because menuRestaurant puts the name in front only
    // afterwards.
    fields[3]["required"] = true; // the price
    const qint64 id = addRestaurant(menuRestaurant(fields));
    // Only Soup and Stew pass: Tart lacks the required price, Pie is unticked, and the fourth name
    // is empty once trimmed. A dish without the keep key counts as ticked.
    const std::vector<Json> dishes{Json{{"name", "Soup"}, {"price", 4}}, Json{{"name", "Tart"}},
                                   Json{{"name", "Pie"}, {"price", 5}, {"keep", false}},
                                   Json{{"name", "  "}, {"price", 5}}, Json{{"name", "Stew"}, {"price", 7}}};
    EXPECT_EQ(runTask(manager->saveMenu(id, dishes, false)), 2);
    EXPECT_EQ(dishNamesOf(live(id)), (std::vector<std::string>{"Soup", "Stew"}));
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back(), QStringLiteral("Added 2 dishes to the menu of Rosa"));

    EXPECT_EQ(runTask(manager->saveMenu(id, {Json{{"name", "Bun"}, {"price", 2}}}, true)), 1);
    EXPECT_EQ(logLines.back(), QStringLiteral("Replaced the menu of Rosa with 1 dishes"));
    EXPECT_EQ(dishNamesOf(live(id)), std::vector<std::string>{"Bun"});

    // When no dish is left to save, a replace does nothing at all: the old menu stays and no line
    // is logged. Otherwise unticking everything would empty the menu.
    const std::size_t lines = logLines.size();
    EXPECT_EQ(runTask(manager->saveMenu(id, {Json{{"name", "Pie"}, {"price", 5}, {"keep", false}}}, true)),
              0);
    EXPECT_EQ(logLines.size(), lines);
    EXPECT_EQ(dishNamesOf(live(id)), std::vector<std::string>{"Bun"});
}

TEST_F(MenuImportTest, SavingWidensTheStoredChoicesAndStoresDataUrlPhotos) {
    Json fields = fullDishes();
    fields.push_back(menuField("photo", "Photo", "image"));
    const qint64 id = addRestaurant(menuRestaurant(fields));
    // The PNG signature followed by filler, not a picture that can be decoded. The test only needs
    // to find the same bytes in the stored file.
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png.append(QByteArray(40, '\x02'));
    const std::string dataUrl = "data:image/png;base64," + png.toBase64().toStdString();
    const std::vector<Json> dishes{Json{{"name", "Soup"}, {"category", "Soups"}, {"photo", dataUrl}},
                                   Json{{"name", "Tart"}, {"photo", "http://example.com/tart.jpg"}}};
    EXPECT_EQ(runTask(manager->saveMenu(id, dishes, false)), 2);
    // Unlike addRows, saveMenu stores the widened options, so a fresh read of the app shows them.
    EXPECT_EQ(specOf(id).table("dishes")->fieldNamed("category")->options,
              (std::vector<std::string>{"Starters", "Soups"}));
    const std::vector<Json> rows = live(id);
    ASSERT_EQ(rows.size(), 2u);
    const QString photo = QString::fromStdString(rows[0].value("photo", std::string()));
    ASSERT_TRUE(photo.startsWith(QStringLiteral("/files/"))) << photo.toStdString();
    // Cuts the seven characters of the /files/ prefix, which leaves the file's name within the
    // app's own folder.
    QFile file(QDir(manager->filesDir(id)).filePath(photo.mid(7)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
    // A photo given as a web address is not kept, yet the dish itself is saved, as the count of 2
    // above shows.
    EXPECT_TRUE(rows[1].value("photo", Json()).is_null()) << rows[1].dump();
}

TEST_F(MenuImportTest, SavingRefusesAMissingAppOrMenu) {
    const qint64 noMenu = addApp(QStringLiteral("Plain"), firstPort);
    struct Case {
        qint64 id;
        const char* message;
    };
    // The first id belongs to no app; the second belongs to an app that was added without a
    // layout, so it has no dishes table.
    for (const Case& each :
         {Case{noMenu + 10, "No such website."}, Case{noMenu, "This website has no menu."}}) {
        // Caught by hand because the message is checked as well as the type. Reaching ADD_FAILURE
        // means the save went through.
        try {
            runTask(manager->saveMenu(each.id, {Json{{"name", "Soup"}}}, false));
            ADD_FAILURE() << "saved";
        } catch (const AppStateError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(each.message));
        }
    }
}

TEST_F(MenuImportTest, ReadingRefusesTooMuchBeforeAnyModelIsAsked) {
    const QStringList five(5, QStringLiteral("cGFnZQ=="));
    EXPECT_THROW(runTask(manager->readMenu(five, QString(), 1, 5)), BuildError);
    EXPECT_THROW(runTask(manager->readMenu({}, QString(60001, QLatin1Char('a')), 1, 1)), BuildError);
    // No prompt was recorded, so both the page limit and the text limit are checked before the
    // model is called.
    EXPECT_TRUE(prompts.empty());
    // From here on no vision model is there. Pages are then refused even when typed text comes
    // with them, while text alone is still read below.
    vision.reset();
    EXPECT_THROW(runTask(manager->readMenu({QStringLiteral("cGFnZQ==")}, QStringLiteral("Soup 4"), 1, 1)),
                 NoVision);
    EXPECT_TRUE(prompts.empty());
    // 60000 characters are read.
    replies = {QStringLiteral(R"({"dishes":[{"name":"Soup","price":"4.50"}]})")};
    // Typed text needs one reply only, since there is no picture to write out first.
    const std::vector<Json> typed =
        runTask(manager->readMenu({}, QString(59990, QLatin1Char(' ')) + "Soup 4.50", 1, 1));
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].value("name", std::string()), "Soup");
}

TEST_F(MenuImportTest, ReadsPagesAsPartOfAMenuOfAtLeastThatManyPages) {
    replies = {
        QStringLiteral("SOUPS\nTomato soup 4.50\nLeek soup 5"),
        QStringLiteral(
            R"({"dishes":[{"name":"Tomato soup","price":"4.50"},{"name":"Leek soup","price":5}]})"),
        QStringLiteral(R"({"dishes":[{"name":"tomato  soup","price":"4.50"},{"name":"Bread","price":2}]})")};
    // The replies answer three prompts in turn: the text on the pages, the dishes in that text,
    // and the dishes in the typed text.
    const QStringList pages{QStringLiteral("cDE="), QStringLiteral("cDI="), QStringLiteral("cDM=")};
    // The caller says page 1 of 2 but sends three pages, so the total is raised to 3 in the
    // prompt.
    const std::vector<Json> dishes =
        runTask(manager->readMenu(pages, QStringLiteral("Tomato soup 4.50\nBread 2"), 1, 2));
    ASSERT_GE(prompts.size(), 1u);
    EXPECT_TRUE(prompts[0].back().content().contains(QStringLiteral("pages 1 to 3 of a menu of 3 pages")))
        << prompts[0].back().content().toStdString();
    // All pages go out in one prompt, in the order given, to the vision model.
    EXPECT_EQ(prompts[0].back().images(), pages);
    EXPECT_EQ(models[0], QStringLiteral("llava"));
    // The typed soup is the photographed one again.
    EXPECT_EQ(dishNamesOf(dishes), (std::vector<std::string>{"Tomato soup", "Leek soup", "Bread"}));
}

TEST_F(MenuImportTest, TheSiteReachesMenusAndPicturesThroughItsHooks) {
    const qint64 id = addRestaurant(menuRestaurant(fullDishes()));
    // The server exists only once the app is started, so this comes before serverOf, and the hooks
    // are used before the stop at the end.
    runTask(manager->start(id));
    AppServer* server = manager->serverOf(id);
    ASSERT_NE(server, nullptr);

    replies = {QStringLiteral(R"({"dishes":[{"name":"Soup","price":"4.50"}]})")};
    const std::vector<MenuDish> read = runTask(server->hooks.readMenu({}, QStringLiteral("Soup 4.50"), 1, 1));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "Soup");
    // The hook gives typed dishes with the price in hundredths: 4.50 becomes 450.
    EXPECT_EQ(read[0].price, 450);

    EXPECT_EQ(runTask(server->hooks.saveMenu(read, false)), 1);
    EXPECT_EQ(dishNamesOf(live(id)), std::vector<std::string>{"Soup"});

    // The picture goes to the model as base64 of the bytes the site received.
    const QByteArray picture("\xFF\xD8\xFF\xE0 a photo", 13);
    replies = {QStringLiteral("Pie 5"), QStringLiteral(R"({"rows":[{"name":"Pie","price":5}]})")};
    // Takes two replies, the text in the picture and then the rows made from it.
    const std::vector<Json> rows = runTask(server->hooks.rowsFromPicture(QStringLiteral("dishes"), picture));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("name", std::string()), "Pie");
    // Prompt 0 was the menu reading above and saving asks no model, so the picture is in prompt 1.
    EXPECT_EQ(prompts[1].back().images(), QStringList{QString::fromLatin1(picture.toBase64())});
    runTask(manager->stop(id));
}

} // namespace
} // namespace harlune::testing
