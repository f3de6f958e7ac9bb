/*
 * Sends requests to the menu endpoints of a test server and checks who may use them, which input
 * they take and what they answer. Each test starts from the bistro layout with two stored dishes,
 * then looks at the answer together with the stored records or the arguments a hook received, so
 * that a refusal also has to leave no trace. Reading, saving and picture import are stood in for
 * by coroutine hooks assigned on the server inside a test. Checks for a hook that isn't there
 * therefore have to run before that assignment.
 */
#include "harlune_apps/app_server/menu_routes.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/no_vision.h"
#include "harlune_apps/app_server/tests/family_server.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace harlune::testing::menu_routes_test {
namespace {

using family_server::Answer;
using family_server::FamilyServerTest;
using family_server::Headers;
using family_server::Who;

// A bistro with a categorised menu, and a table of suppliers to fill from a photograph.
const char* const kBistro = R"({"name": "Quay Bistro", "features": {"website": true}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Dish", "type": "text"},
     {"id": "category", "label": "Category", "type": "choice", "options": ["Starters", "Mains"]},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "suppliers", "title": "Suppliers", "fields": [{"id": "name", "label": "Name", "type": "text"}]}
]})";

// A layout with no "menu" table, for the case where dish options are asked of a business that has
// no dishes.
const char* const kSalon = R"({"name": "Salon", "features": {"website": true}, "tables": [
  {"id": "services", "title": "Services", "fields": [{"id": "name", "label": "Name", "type": "text"}]}]})";

// The callers the availability test walks through. A new kind of caller has to be added here by
// hand, or that test won't cover it.
const Who kEveryone[] = {Who::Pin,    Who::ManagerMember, Who::Kitchen, Who::Counter,
                         Who::Waiter, Who::Driver,        Who::Visitor};

QByteArray bodyOf(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

// A JSON object of exactly `size` bytes: `value` under "dishes", padded.
QByteArray paddedTo(qsizetype size, const Json& dishes) {
    // The 2 taken off below are the closing quote and brace. With [{"name":"Pie"}] the head is 34
    // bytes, so a size of 100 gets 64 x's: 34 + 64 + 2 = 100. A size under 36 would leave no room
    // for padding and the result would be longer than asked.
    const QByteArray head = "{\"dishes\":" + bodyOf(dishes) + ",\"pad\":\"";
    return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
}

class MenuRoutesTest : public FamilyServerTest {
protected:
    // Lets a test change to another layout after SetUp has already served the bistro.
    void useLayout(const char* layout) { serve(layout); }
    void SetUp() override {
        // The order matters: the base fixture comes first, then the layout that declares the
        // "menu" table, then the dishes that go into it.
        FamilyServerTest::SetUp();
        useLayout(kBistro);
        // Stored prices are in pounds (5.5), while the MenuDish values handed to and from the
        // hooks further down are in pence.
        soup = store(QStringLiteral("menu"), {{"name", "Soup"}, {"category", "Starters"}, {"price", 5.5}});
        pie = store(QStringLiteral("menu"), {{"name", "Pie"}, {"category", "Mains"}, {"price", 12}});
    }

    // For ordinary requests: the caller is picked by role and the body is dumped from JSON.
    Answer post(const char* path, Who who, const Json& body) {
        return send("POST", QString::fromLatin1(path), who, bodyOf(body));
    }
    // For requests the other overload can't express: headers no role gives, bodies that aren't
    // valid JSON, and bodies whose exact byte count matters.
    Answer post(const char* path, Headers headers, const QByteArray& body) {
        return send("POST", QString::fromLatin1(path), std::move(headers), body);
    }

    // Record ids, filled in by SetUp. Tests use these instead of fixed numbers, so they don't
    // depend on how ids are handed out.
    qint64 soup = 0;
    qint64 pie = 0;
};

TEST_F(MenuRoutesTest, AvailabilityIsForTheManagerKitchenAndCounter) {
    for (const Who who : kEveryone) {
        const Answer answer = send("GET", QStringLiteral("/api/_availability"), who);
        // Written as the three roles kept out, so the PIN, the manager member, the kitchen and the
        // counter are expected to get 200.
        const bool allowed = who != Who::Waiter && who != Who::Driver && who != Who::Visitor;
        EXPECT_EQ(answer.status, allowed ? 200 : 403) << nameOf(who);
        if (allowed) {
            // The two items are the soup and the pie from SetUp; storing another dish there
            // changes this count.
            EXPECT_EQ(answer.json()["items"].size(), 2u) << nameOf(who) << answer.body.toStdString();
        } else {
            EXPECT_EQ(answer.error(), "Only the manager, the kitchen or the counter can do that.")
                << nameOf(who);
        }
    }
    // Refused before the body is read: nothing is held.
    EXPECT_EQ(post("/api/_availability", Who::Waiter, {{"item", soup}, {"kind", "off"}}).status, 403);
    EXPECT_FALSE(stored(soup).contains("_hold"));
    // Both callers here may use the route, so it is the method that is turned down and not the
    // person.
    EXPECT_EQ(send("PUT", QStringLiteral("/api/_availability"), Who::Kitchen, "{}").error(), "GET or POST.");
    EXPECT_EQ(send("DELETE", QStringLiteral("/api/_availability"), Who::Pin).status, 405);
}

TEST_F(MenuRoutesTest, AvailabilityHoldsDishesAndCategoriesByTheirCases) {
    // The soup's id as text. With letters after it the id is refused, and on its own it is
    // accepted, so reading just the leading digits would fail the test.
    const std::string soupText = std::to_string(soup);
    struct Case {
        const char* what;
        Who who;
        Json body;
        int status;
        std::string error;
    };
    // Two sentences are told apart here. A value that can't be read as a whole id gets "Which dish
    // (item) or category?", while a whole number that matches no dish, such as -4 or
    // 1234567890123, gets "That dish isn’t on the menu any more."
    const Case refusals[] = {
        {"no dish or category", Who::Kitchen, Json::object(), 400, "Which dish (item) or category?"},
        {"a number for a category", Who::Kitchen, {{"category", 5}}, 400, "Which dish (item) or category?"},
        {"a list for a category",
         Who::Kitchen,
         {{"category", {"Mains"}}},
         400,
         "Which dish (item) or category?"},
        {"a fraction", Who::Counter, {{"item", 1.5}, {"kind", "off"}}, 400, "Which dish (item) or category?"},
        {"a huge number",
         Who::Counter,
         {{"item", 1e308}, {"kind", "off"}},
         400,
         "Which dish (item) or category?"},
        {"digits and letters",
         Who::Counter,
         {{"item", soupText + "abc"}, {"kind", "off"}},
         400,
         "Which dish (item) or category?"},
        {"thirteen digits",
         Who::Pin,
         {{"item", 1234567890123}, {"kind", "off"}},
         400,
         "That dish isn’t on the menu any more."},
        // Past the largest signed id an unsigned number is no id at all (it must not wrap to a negative one).
        {"an id past any record's",
         Who::Pin,
         {{"item", std::numeric_limits<std::uint64_t>::max()}, {"kind", "off"}},
         400,
         "Which dish (item) or category?"},
        {"a negative id",
         Who::Pin,
         {{"item", -4}, {"kind", "off"}},
         400,
         "That dish isn’t on the menu any more."},
        {"an unknown kind", Who::Pin, {{"item", soup}, {"kind", "later"}}, 400, ""},
        {"an unknown category", Who::Pin, {{"category", "Puddings"}, {"kind", "off"}}, 400, ""},
    };
    for (const Case& c : refusals) {
        const Answer answer = post("/api/_availability", c.who, c.body);
        EXPECT_EQ(answer.status, c.status) << c.what << " " << answer.body.toStdString();
        // An empty error in a case means that only the status is checked and the wording is left
        // open.
        if (!c.error.empty()) {
            EXPECT_EQ(answer.error(), c.error) << c.what;
        }
        // Both dishes are looked at after each refusal, so a hold put on the wrong dish shows up
        // as well.
        EXPECT_FALSE(stored(soup).contains("_hold")) << c.what;
        EXPECT_FALSE(stored(pie).contains("_hold")) << c.what;
    }

    // The dish id as text holds the dish like the number, by the member who asked.
    const Answer held = post("/api/_availability", Who::Kitchen, {{"item", soupText}, {"kind", "off"}});
    // Stops the test here on failure, since the checks that follow read the hold this request
    // should have made.
    ASSERT_EQ(held.status, 200) << held.body.toStdString();
    EXPECT_TRUE(held.json().contains("items"));
    EXPECT_EQ(stored(soup)["_hold"]["kind"], "off");
    EXPECT_EQ(stored(soup)["_hold"]["by"], "Kit");
    // Without a kind the hold is cleared; the PIN manager's holds carry "Staff".
    ASSERT_EQ(post("/api/_availability", Who::Counter, {{"item", soup}}).status, 200);
    // A cleared hold may be stored either as a missing "_hold" or as null, and both pass.
    EXPECT_FALSE(stored(soup).contains("_hold") && !stored(soup)["_hold"].is_null()) << stored(soup).dump();
    // A hold by category reaches the dishes in it: the pie is in Mains and gets one, while the
    // soup in Starters must stay clear.
    ASSERT_EQ(post("/api/_availability", Who::Pin, {{"category", "Mains"}, {"kind", "today"}}).status, 200);
    EXPECT_EQ(stored(pie)["_hold"]["kind"], "today");
    EXPECT_EQ(stored(pie)["_hold"]["by"], "Staff");
    EXPECT_FALSE(stored(soup).contains("_hold") && !stored(soup)["_hold"].is_null());
}

TEST_F(MenuRoutesTest, DishOptionsAreReadAndSavedByTheManagerOnly) {
    // One group where exactly one choice must be made (minimum 1, maximum 1). White bread costs
    // nothing extra and rye adds 50 pence.
    const Json groups = Json::array(
        {{{"id", "bread"},
          {"name", "Bread"},
          {"required", true},
          {"min", 1},
          {"max", 1},
          {"choices", Json::array({{{"id", "white"}, {"name", "White"}, {"price_delta_pence", 0}},
                                   {{"id", "rye"}, {"name", "Rye"}, {"price_delta_pence", 50}}})}}});
    // The id and the groups are valid, so the 403 can come only from the caller's role.
    for (const Who who : {Who::Kitchen, Who::Counter, Who::Visitor}) {
        const Answer answer = send("PUT", QStringLiteral("/api/_dish-options"), who,
                                   bodyOf({{"id", soup}, {"groups", groups}}));
        EXPECT_EQ(answer.status, 403) << nameOf(who);
        EXPECT_EQ(answer.error(), "Only the manager can edit dish options.") << nameOf(who);
    }
    EXPECT_EQ(send("POST", QStringLiteral("/api/_dish-options"), Who::Pin, "{}").error(), "Use GET or PUT.");
    // A dish that never had options reads as an empty list, not as an error.
    EXPECT_EQ(send("GET", QStringLiteral("/api/_dish-options?id=%1").arg(soup), Who::Pin).json(),
              (Json{{"groups", Json::array()}}));

    // The id goes in as text here and as a number in the cases below, so both forms have to work.
    const Answer saved = send("PUT", QStringLiteral("/api/_dish-options"), Who::ManagerMember,
                              bodyOf({{"id", std::to_string(soup)}, {"groups", groups}}));
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    EXPECT_EQ(saved.json(), (Json{{"groups", groups}}));
    // Comparing the whole record shows that saving adds "_option_groups" and leaves name, category
    // and price as they were.
    EXPECT_EQ(stored(soup),
              (Json{{"name", "Soup"}, {"category", "Starters"}, {"price", 5.5}, {"_option_groups", groups}}));
    EXPECT_EQ(send("GET", QStringLiteral("/api/_dish-options?id=%1").arg(soup), Who::Pin).json()["groups"],
              groups);

    struct Case {
        const char* what;
        Json body;
        int status;
        const char* error;
    };
    const char* const badGroups = "Check option names, minimum/maximum choices and price changes.";
    // Each bad list is a copy of the good one with a single value changed, so that value alone
    // causes the refusal. Here the minimum becomes 2 while the maximum stays 1.
    Json backwards = groups;
    backwards[0]["min"] = 2;
    Json wrongType = groups;
    wrongType[0]["max"] = "one";
    // Trouble with the id answers 404 and trouble with the groups answers 400. The cases with a
    // bad id carry good groups and the other way round, so one fault can't hide the other.
    const Case cases[] = {
        {"no dish", {{"groups", groups}}, 404, "No such dish."},
        {"an unknown dish", {{"id", 1234567890123}, {"groups", groups}}, 404, "No such dish."},
        {"a negative id", {{"id", -1}, {"groups", groups}}, 404, "No such dish."},
        {"an id that is no number", {{"id", "soup"}, {"groups", groups}}, 404, "No such dish."},
        {"a fraction", {{"id", 1.5}, {"groups", groups}}, 404, "No such dish."},
        {"a minimum above the maximum", {{"id", soup}, {"groups", backwards}}, 400, badGroups},
        {"a text for a number", {{"id", soup}, {"groups", wrongType}}, 400, badGroups},
        {"an object for the list", {{"id", soup}, {"groups", {{"id", "x"}}}}, 400, badGroups},
        {"a text for the list", {{"id", soup}, {"groups", "bread"}}, 400, badGroups},
    };
    for (const Case& c : cases) {
        const Answer answer = send("PUT", QStringLiteral("/api/_dish-options"), Who::Pin, bodyOf(c.body));
        EXPECT_EQ(answer.status, c.status) << c.what << " " << answer.body.toStdString();
        EXPECT_EQ(answer.error(), c.error) << c.what;
        // The good groups saved above must survive each refused save, so a change may be written
        // only after the whole list has passed.
        EXPECT_EQ(stored(soup)["_option_groups"], groups) << c.what;
    }
    // "%2e%2e" is ".." in percent-encoded form. It is no number, and it gets the same answer as
    // leaving the id out.
    EXPECT_EQ(send("GET", QStringLiteral("/api/_dish-options?id=%2e%2e"), Who::Pin).error(), "No such dish.");
    EXPECT_EQ(send("GET", QStringLiteral("/api/_dish-options"), Who::Pin).error(), "No such dish.");

    // From here on the layout has no menu. The manager is told so, but the visitor still gets 403,
    // which shows that the role is checked before the menu is looked for.
    useLayout(kSalon);
    EXPECT_EQ(send("GET", QStringLiteral("/api/_dish-options?id=1"), Who::Pin).json(),
              (Json{{"error", "No menu here."}}));
    EXPECT_EQ(send("GET", QStringLiteral("/api/_dish-options?id=1"), Who::Visitor).status, 403);
}

TEST_F(MenuRoutesTest, ReadingAMenuChecksTheCallerAndPagesBeforeTheAi) {
    // What the hook below last received. The hook writes to these locals by reference, so it may
    // run only while this test body does.
    int calls = 0;
    QStringList gotPages;
    QString gotText;
    int gotFirst = 0;
    int gotTotal = 0;
    const char* path = "/api/_menu/read";
    // Has to come before the hook is set: without one, the manager gets a sentence about the
    // missing AI.
    EXPECT_EQ(post(path, Who::Pin, {{"text", "Soup 5.50"}}).json(),
              (Json{{"error", "Reading menus needs the AI, which isn’t available here."}}));
    // Counts its calls, records its arguments and answers one dish at 850 pence, which the route
    // must turn into 8.5 pounds.
    server->hooks.readMenu = [&](QStringList pages, QString text, int first,
                                 int total) -> QCoro::Task<std::vector<MenuDish>> {
        ++calls;
        gotPages = pages;
        gotText = text;
        gotFirst = first;
        gotTotal = total;
        MenuDish dish;
        dish.category = "Mains";
        dish.name = "Pie";
        dish.price = 850;
        co_return std::vector<MenuDish>{dish};
    };
    for (const Who who : {Who::Kitchen, Who::Counter, Who::Waiter, Who::Visitor})
        EXPECT_EQ(post(path, who, {{"text", "Soup"}}).error(), "Only the manager can do that.")
            << nameOf(who);
    // No preview is opened in this test, so the header alone is enough to bring the 409.
    Headers preview = {{"x-key", "4321"}, {"x-preview", "long-gone"}};
    const Answer closed = post(path, preview, "{}");
    EXPECT_EQ(closed.status, 409);
    EXPECT_EQ(closed.error(),
              "Close the preview of your changes first: the menu goes on the website itself.");
    const Answer five = post(path, Who::Pin, {{"photos", {"a", "b", "c", "d", "e"}}});
    EXPECT_EQ(five.status, 400);
    EXPECT_EQ(five.error(), "At most 4 pages at a time.");
    // The wrong roles, the preview and the fifth page must all be turned down before the AI is
    // asked, so the hook has not run yet.
    EXPECT_EQ(calls, 0);

    // Four pages are exactly the limit and still pass.
    const Answer four = post(path, Who::Pin, {{"photos", {"a", "b", "c", "d"}}, {"text", "Pie 8.50"}});
    ASSERT_EQ(four.status, 200) << four.body.toStdString();
    EXPECT_EQ(four.json(), (Json{{"dishes", {{{"category", "Mains"}, {"name", "Pie"}, {"price", 8.5}}}}}));
    EXPECT_EQ(gotPages, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(gotText, "Pie 8.50");
    // Neither number was sent, so the defaults apply: first is 1 and total is the number of
    // photos, here 4.
    EXPECT_EQ(gotFirst, 1);
    EXPECT_EQ(gotTotal, 4);
    // Both numbers may be sent as a number or as text; the text "7" arrives as 7.
    ASSERT_EQ(post(path, Who::ManagerMember, {{"photos", {"p"}}, {"first", 3}, {"total", "7"}}).status, 200);
    EXPECT_EQ(gotFirst, 3);
    EXPECT_EQ(gotTotal, 7);
    // A fraction is cut off and not rounded, so 2.9 becomes 2. A number too large for an int stops
    // at the largest one, 2147483647, instead of overflowing.
    ASSERT_EQ(post(path, Who::Pin, {{"first", 2.9}, {"total", 1e308}}).status, 200);
    EXPECT_EQ(gotFirst, 2);
    EXPECT_EQ(gotTotal, 2147483647);
    // Text that is no number falls back to the defaults. There are no photos in this request, so
    // total is 0.
    EXPECT_EQ(post(path, Who::Pin, {{"first", "x"}, {"total", "y"}}).status, 200);
    EXPECT_EQ(gotFirst, 1);
    EXPECT_EQ(gotTotal, 0);
    // Other paths and methods are not this route's.
    EXPECT_EQ(post("/api/_menu/other", Who::Pin, Json::object()).json(), (Json{{"error", "Not found"}}));
    EXPECT_EQ(send("GET", QString::fromLatin1(path), Who::Pin).json(), (Json{{"error", "Not found"}}));
}

TEST_F(MenuRoutesTest, CallbackFailuresShowOnlySentencesForPeople) {
    enum class Throw { NoVisionModel, TypedUserError, TypedException, PlainUserError, Internal, Bare };
    // Read by reference when a hook runs, so the loop below can pick what is thrown without
    // setting the hooks again.
    Throw next = Throw::Internal;
    auto fail = [&next]() {
        switch (next) {
        case Throw::NoVisionModel:
            throw NoVision();
        case Throw::TypedUserError:
            throw AppDataError(QStringLiteral("ValueError: The photo is too dark to read."));
        case Throw::TypedException:
            throw AppDataError(QStringLiteral("ParseException: No prices found."));
        case Throw::PlainUserError:
            throw AppDataError(QStringLiteral("Menu table missing."));
        case Throw::Internal:
            // The path in this message is a marker: it must turn up in the log and must not turn
            // up in the answer.
            throw std::runtime_error("sqlite3 disk I/O error at /var/lib/secret.db");
        case Throw::Bare:
            // An int is no std::exception, so only a catch-all handler can turn this into an
            // answer.
            throw 42;
        }
    };
    // The co_return after fail() isn't reached for the values used here, but it makes the lambda a
    // coroutine. The exception is then kept in the task and comes out where the task is awaited.
    server->hooks.readMenu = [&](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        fail();
        co_return std::vector<MenuDish>{};
    };
    server->hooks.saveMenu = [&](std::vector<MenuDish>, bool) -> QCoro::Task<int> {
        fail();
        co_return 0;
    };
    server->hooks.rowsFromPicture = [&](QString, QByteArray) -> QCoro::Task<std::vector<Json>> {
        fail();
        co_return std::vector<Json>{};
    };
    struct Case {
        Throw thrown;
        const char* path;
        int status;
        Json answer;
    };
    const char* const readFailed = "The menu couldn’t be read just now. Please try again.";
    // For read and save, a type name in front of the sentence is dropped: "ParseException: No
    // prices found." becomes "No prices found." Internal errors get a fixed sentence for each
    // route instead of their own text. A model that can't see gives 503 with a code on the read
    // route, but a plain 400 on the import route.
    const Case cases[] = {
        {Throw::NoVisionModel,
         "/api/_menu/read",
         503,
         {{"error", "The AI here can’t read photos. Paste your menu as text instead."},
          {"code", "no_vision"}}},
        {Throw::TypedUserError, "/api/_menu/read", 400, {{"error", "The photo is too dark to read."}}},
        {Throw::TypedException, "/api/_menu/read", 400, {{"error", "No prices found."}}},
        {Throw::Internal, "/api/_menu/read", 400, {{"error", readFailed}}},
        {Throw::Bare, "/api/_menu/read", 400, {{"error", readFailed}}},
        {Throw::TypedException, "/api/_menu/save", 400, {{"error", "No prices found."}}},
        {Throw::PlainUserError, "/api/_menu/save", 400, {{"error", "Menu table missing."}}},
        {Throw::Internal,
         "/api/_menu/save",
         400,
         {{"error", "The dishes couldn’t be saved just now. Please try again."}}},
        // The picture reader's sentences stand as they are.
        {Throw::TypedUserError,
         "/api/_import/suppliers",
         400,
         {{"error", "ValueError: The photo is too dark to read."}}},
        {Throw::NoVisionModel,
         "/api/_import/suppliers",
         400,
         {{"error", "No model here can read pictures."}}},
        {Throw::Internal,
         "/api/_import/suppliers",
         400,
         {{"error", "The picture couldn’t be read just now. Please try again."}}},
    };
    for (const Case& c : cases) {
        next = c.thrown;
        // Emptied for each case, so the count below belongs to this request alone.
        logged.clear();
        // One body serves all three routes: it holds a dish for saving, and the other two hooks
        // fail whatever they are given.
        const Answer answer = post(c.path, {{"x-key", "4321"}}, "{\"dishes\": [{\"name\": \"Pie\"}]}");
        EXPECT_EQ(answer.status, c.status) << c.path << " " << int(c.thrown);
        EXPECT_EQ(answer.json(), c.answer) << c.path << " " << int(c.thrown);
        const bool internal = c.thrown == Throw::Internal || c.thrown == Throw::Bare;
        // Sentences meant for people are not logged; the two unexpected kinds are logged once
        // each. The check is fatal because front() below needs a line to be there.
        ASSERT_EQ(logged.size(), internal ? 1u : 0u) << c.path;
        if (c.thrown == Throw::Internal) {
            EXPECT_TRUE(logged.front().contains("/var/lib/secret.db")) << logged.front().toStdString();
            // The prefix carries the name from the layout, so a log line can be traced to its app.
            EXPECT_TRUE(logged.front().startsWith(QStringLiteral("app Quay Bistro: ")));
        }
        EXPECT_FALSE(answer.body.contains("secret")) << c.path;
    }
}

TEST_F(MenuRoutesTest, SavingAMenuTakesAtMostSixHundredDishesAndFourMebibytes) {
    int calls = 0;
    std::vector<MenuDish> got;
    bool gotReplace = false;
    // Checked before the hook is set: without one, saving isn't available.
    EXPECT_EQ(post("/api/_menu/save", Who::Pin, {{"dishes", Json::array()}}).json(),
              (Json{{"error", "Not available here."}}));
    // The count returned here is what the route answers as "added".
    server->hooks.saveMenu = [&](std::vector<MenuDish> dishes, bool replace) -> QCoro::Task<int> {
        ++calls;
        got = dishes;
        gotReplace = replace;
        co_return static_cast<int>(dishes.size());
    };
    Json many = Json::array();
    // 601 dishes, one more than the limit, numbered from 0.
    for (int dish = 0; dish < 601; ++dish)
        many.push_back({{"name", "Dish " + std::to_string(dish)}, {"price", 5}});
    const Answer tooMany = post("/api/_menu/save", Who::Pin, {{"dishes", many}, {"replace", true}});
    EXPECT_EQ(tooMany.status, 400);
    EXPECT_EQ(tooMany.error(), "That’s more than 600 dishes: save them in two goes.");
    EXPECT_EQ(calls, 0);

    // Dropping "Dish 0" leaves exactly 600 dishes, and the three entries added next are no
    // objects. All 603 entries are accepted with 600 added, so the limit counts dishes and not
    // list entries.
    many.erase(many.begin());
    many.push_back("not a dish");
    many.push_back(Json::array({1, 2}));
    many.push_back(nullptr);
    const Answer saved = post("/api/_menu/save", Who::Pin, {{"dishes", many}, {"replace", true}});
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    EXPECT_EQ(saved.json(), (Json{{"added", 600}}));
    ASSERT_EQ(got.size(), 600u);
    EXPECT_EQ(got.front().name, "Dish 1");
    // The price was sent as 5 pounds and reaches the hook as 500 pence.
    EXPECT_EQ(got.front().price, 500);
    EXPECT_TRUE(gotReplace);
    // Only a real true replaces the menu. The text "true" counts as no, so a badly typed request
    // adds dishes and doesn't wipe the old ones.
    ASSERT_EQ(post("/api/_menu/save", Who::Pin, {{"dishes", many}, {"replace", "true"}}).status, 200);
    EXPECT_FALSE(gotReplace);

    // The limit counts the body's bytes, before any JSON is read.
    const Json one = Json::array({{{"name", "Pie"}}});
    // Counting starts afresh, so that the pair of requests below must add up to one call, made by
    // the body at the limit.
    calls = 0;
    const Answer atLimit =
        post("/api/_menu/save", {{"x-key", "4321"}}, paddedTo(MenuRoutes::maxMenuSaveBytes, one));
    EXPECT_EQ(atLimit.status, 200) << atLimit.body.left(200).toStdString();
    const Answer overLimit =
        post("/api/_menu/save", {{"x-key", "4321"}}, paddedTo(MenuRoutes::maxMenuSaveBytes + 1, one));
    EXPECT_EQ(overLimit.status, 400);
    EXPECT_EQ(overLimit.error(), "That’s too much to send at once.");
    EXPECT_EQ(calls, 1);
    // JSON that breaks off is refused with 400, and the hook isn't called for it.
    EXPECT_EQ(post("/api/_menu/save", {{"x-key", "4321"}}, "{\"dishes\": [").status, 400);
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuRoutesTest, PicturesAreCutOffPastTwelveMebibytes) {
    QByteArray got;
    QString gotTable;
    const char* path = "/api/_import/suppliers";
    EXPECT_EQ(post(path, {{"x-key", "4321"}}, "jpeg").json(), (Json{{"error", "Not available here."}}));
    // Keeps the table and the bytes it was given. While got stays empty, no picture has reached
    // the reader.
    server->hooks.rowsFromPicture = [&](QString table, QByteArray picture) -> QCoro::Task<std::vector<Json>> {
        gotTable = table;
        got = picture;
        co_return std::vector<Json>{{{"name", "Harbour Fish"}}};
    };
    // Larger than the limit, as the 413 further down shows. An answer of 403 or "Not available."
    // for this body means that the role and the table are checked before the size.
    const QByteArray big(13'000'000, 'p');
    // Refused before a byte of the picture is kept.
    for (const Who who : {Who::Kitchen, Who::Counter, Who::Visitor}) {
        Headers headers = as(who);
        const Answer answer = post(path, headers, big);
        EXPECT_EQ(answer.status, 403) << nameOf(who);
        EXPECT_EQ(answer.error(), "Only the manager can do that.");
    }
    EXPECT_EQ(post("/api/_import/nothing", {{"x-key", "4321"}}, big).json(),
              (Json{{"error", "Not available."}}));
    // A path climbing out of the table ids never reaches the reader.
    const Answer climbing = post("/api/_import/..%2Fsuppliers", {{"x-key", "4321"}}, "jpeg");
    // "%2F" is an encoded slash. Only a refusal in the 400s is asked for, so the exact status may
    // change.
    EXPECT_GE(climbing.status, 400);
    EXPECT_LT(climbing.status, 500);
    EXPECT_TRUE(got.isEmpty());

    // One byte over the limit, and far over it.
    for (const qsizetype size : {qsizetype(MenuRoutes::maxPictureBytes) + 1, qsizetype(13'000'000)}) {
        const Answer answer = post(path, {{"x-key", "4321"}}, QByteArray(size, 'p'));
        EXPECT_EQ(answer.status, 413) << size;
        EXPECT_EQ(answer.error(), "The picture is too big.") << size;
    }
    EXPECT_TRUE(got.isEmpty());
    // Exactly the limit, which must pass. The first byte, 0xFF, can't occur in UTF-8, so handling
    // the picture as text on the way would change it and fail the comparison below.
    QByteArray exact(MenuRoutes::maxPictureBytes, 'q');
    exact[0] = '\xFF';
    const Answer read = post(path, {{"x-key", "4321"}}, exact);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.json(), (Json{{"rows", {{{"name", "Harbour Fish"}}}}}));
    EXPECT_EQ(gotTable, "suppliers");
    EXPECT_EQ(got, exact);
    // Sent in chunks, the picture is counted as it arrives.
    got.clear();
    // A chunked request gives no Content-Length, so its size can't be judged from the headers. The
    // same limit must hold: one byte over gives 413, and the exact size arrives whole.
    const Headers pin = {{"x-key", "4321"}};
    const Answer chunkedOver =
        sendRaw("POST", path, pin, QByteArray(MenuRoutes::maxPictureBytes + 1, 'c'), true);
    EXPECT_EQ(chunkedOver.status, 413);
    EXPECT_EQ(chunkedOver.error(), "The picture is too big.");
    EXPECT_TRUE(got.isEmpty());
    const Answer chunkedExact = sendRaw("POST", path, pin, exact, true);
    EXPECT_EQ(chunkedExact.status, 200);
    EXPECT_EQ(got, exact);
    // Only POST reads pictures.
    EXPECT_EQ(send("GET", QString::fromLatin1(path), Who::Pin).json(), (Json{{"error", "Not found"}}));
}

} // namespace
} // namespace harlune::testing::menu_routes_test
