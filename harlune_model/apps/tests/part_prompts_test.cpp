/*
 * Checks the AppBuilder operations that pick, change, design or add one part of an app, with a
 * ScriptedModel giving the replies. A good reply flows through the operation into a cleaned
 * result, and the first request is compared with a stored prompt. A bad reply is sent back with a
 * complaint, and after three tries the operation fails with a BuildError carrying that complaint.
 * Several tests turn on the app's core, the blocks and fields that its template needs. The last
 * fixture replaces the template source that the whole program shares, so it has to put it back.
 */
#include "harlune_model/apps/app_core.h"
#include "harlune_model/apps/builder/design_prompts.h"
#include "harlune_model/apps/builder/part_prompts.h"
#include "harlune_model/apps/tests/cafe_prompt_fixtures.h"
#include "harlune_model/llm/build_error.h"

#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <functional>

using namespace harlune;
using namespace harlune::testing;
using platform::testing::refusalOf;
using platform::testing::runTask;

namespace {

// The café with a template core: the booking page needs its form and a menu list, the bookings table
// its name and day.
AppSpec cafeWithCore() {
    // The book page gets a form over bookings but no menu list, though the core below asks for
    // both. The core names no blocks for home and no fields for stays, and later cases rely on
    // those two gaps.
    AppSpec spec = cornerCafe();
    for (PageSpec& page : spec.pages)
        if (page.id == "book")
            page.blocks = {
                Block{Json::parse(R"({"type":"hero","title":"Book a table","text":"Dîner dès 18h"})")},
                Block{
                    Json::parse(R"({"type":"form","table":"bookings","title":"Reserve","submit":"Send"})")}};
    CoreSpec core;
    core.templateId = "cafe";
    core.pages = {"home", "book"};
    core.tables = {{"bookings", {"name", "day"}}, {"menu_items", {"name"}}};
    core.blocks = {{"book",
                    {Json::parse(R"({"type":"form","table":"bookings"})"),
                     Json::parse(R"({"type":"list","table":"menu_items"})")}}};
    spec.core = core;
    return spec;
}

} // namespace

TEST(PickPart, AskingForANewPageThatDoesNotExistSkipsTheModel) {
    struct Case {
        const char* request;
        bool asks;
    };
    const std::vector<Case> cases{
        {"add a new page for our events", false},
        {"Create another PAGE with our story", false},
        // The title of an existing page followed by "page" names that page.
        {"add a photo to the home page", true},
        // The words between must not cross a full stop.
        {"add photos. Also tidy the page", true},
        {"make the prices bigger", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ScriptedModel model;
        // The scripted answer is look, so a result of add can only come from the shortcut that
        // skips the model.
        model.replies = {R"({"kind":"look"})"};
        const AppBuilder::PartPick pick = runTask(AppBuilder::pickPart(model.ask(), cornerCafe(), c.request));
        EXPECT_EQ(model.requests.size(), c.asks ? 1 : 0);
        EXPECT_EQ(pick, (AppBuilder::PartPick{c.asks ? "look" : "add", std::nullopt}));
    }
}

TEST(PickPart, AsksWhichPartAndTurnsTheTargetIntoAnId) {
    struct Case {
        const char* reply;
        AppBuilder::PartPick pick;
    };
    // A title such as "Menu Items" is turned into the id menu_items. With add the target need not
    // exist yet, so gift_vouchers is kept; look and site carry no target. A reply inside a code
    // fence is accepted too.
    const std::vector<Case> cases{
        {R"({"kind":"table","target":"Menu Items"})", {"table", "menu_items"}},
        {"```json\n{\"kind\":\"page\",\"target\":\"Book\"}\n```", {"page", "book"}},
        {R"({"kind":"look","target":null})", {"look", std::nullopt}},
        {R"({"kind":"site"})", {"site", std::nullopt}},
        {R"({"kind":"add","target":"Gift vouchers"})", {"add", "gift_vouchers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ScriptedModel model;
        model.replies = {QString::fromUtf8(c.reply)};
        // The request holds quotes and a backslash, so the stored prompt also pins down how such
        // characters reach the model.
        const AppBuilder::PartPick pick = runTask(AppBuilder::pickPart(
            model.ask(), cornerCafe(), "Put our \"chef's special\" on the home page \\o/"));
        EXPECT_EQ(pick, c.pick);
        ASSERT_EQ(model.requests.size(), 1);
        expectFirstRequest(model.requests[0], promptFixture("pick_part"));
    }
}

TEST(PickPart, ATargetThatNamesNoPartIsSentBackWithTheIds) {
    ScriptedModel model;
    // The ids offered follow the kind in the latest reply: pages after Events, tables after
    // guests. The third reply has to be good, because there is no fourth try.
    model.replies = {R"({"kind":"page","target":"Events"})", R"({"kind":"table","target":"guests"})",
                     R"({"kind":"table","target":"Stays"})"};
    const AppBuilder::PartPick pick =
        runTask(AppBuilder::pickPart(model.ask(), cornerCafe(), "show the rooms"));
    EXPECT_EQ(pick, (AppBuilder::PartPick{"table", "stays"}));
    ASSERT_EQ(model.requests.size(), 3);
    expectRetry(model.requests[0], model.requests[1], QStringLiteral(R"({"kind":"page","target":"Events"})"),
                QStringLiteral("Give \"target\": one of home, book, admin."));
    expectRetry(model.requests[1], model.requests[2], QStringLiteral(R"({"kind":"table","target":"guests"})"),
                QStringLiteral("Give \"target\": one of menu_items, classes, bookings, stays, shop."));
}

TEST(ChangePage, TellsTheModelThePageAndTheBlocksTheCoreNeeds) {
    ScriptedModel model;
    model.replies = {R"({"blocks":[{"type":"form","table":"bookings","title":"Bienvenue"},
                                   {"type":"list","table":"menu_items"},{"type":"list","table":"nowhere"}]})"};
    const std::vector<Block> blocks = runTask(AppBuilder::changePage(
        model.ask(), cafeWithCore(), "book", "Move the form to the top and say \"Bienvenue\""));
    ASSERT_EQ(model.requests.size(), 1);
    expectFirstRequest(model.requests[0], promptFixture("change_page_book"));
    // Blocks come back as the cleaned layout holds them: the one over a table the app lacks is gone.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].type(), "form");
    EXPECT_EQ(blocks[0].map.value("title", ""), "Bienvenue");
    EXPECT_EQ(blocks[1].table(), "menu_items");
}

TEST(ChangePage, WithoutCoreBlocksThereIsNoNeedsSentence) {
    struct Case {
        AppSpec spec;
        const char* page;
    };
    // Two ways to need nothing: an app without a stored core, and a core that lists no blocks for
    // the page in question.
    const std::vector<Case> cases{{cornerCafe(), "book"}, {cafeWithCore(), "home"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ScriptedModel model;
        // Every block names a table the app lacks, so cleaning leaves the page empty.
        model.replies = {
            R"({"blocks":[{"type":"list","table":"nowhere"},{"type":"form","table":"guests"}]})"};
        const std::vector<Block> blocks =
            runTask(AppBuilder::changePage(model.ask(), c.spec, c.page, "tidy up"));
        // A page that cleaning leaves empty is accepted after one request, whereas a reply whose
        // "blocks" list is itself empty is sent back, as BadRepliesAreSentBackThenRefused shows.
        EXPECT_TRUE(blocks.empty());
        ASSERT_EQ(model.requests.size(), 1);
        // The request line and the closing instruction are matched as one piece, so any sentence
        // between them would fail the check.
        EXPECT_TRUE(model.requests[0].lastUserText().contains(
            QStringLiteral("\nThe user wants this change: \"tidy up\"\nReturn all blocks of the page after "
                           "the change. JSON:\n")));
    }
}

TEST(ChangeFields, TellsTheModelTheFieldsAndTheOnesTheCoreNeeds) {
    ScriptedModel model;
    // The id Guests comes back as guests and the entry without an id is dropped, so four entries
    // give three fields.
    model.replies = {R"({"fields":[{"id":"name","label":"Name","required":true},{"id":"day","type":"date"},
                                   {"id":"Guests","type":"number"},{"type":"text"}]})"};
    const std::vector<FieldSpec> fields = runTask(
        AppBuilder::changeFields(model.ask(), cafeWithCore(), "bookings", "Ask for the number of guests"));
    ASSERT_EQ(model.requests.size(), 1);
    expectFirstRequest(model.requests[0], promptFixture("change_fields_bookings"));
    EXPECT_EQ(fieldIdsOf(fields), (std::vector<std::string>{"name", "day", "guests"}));
    EXPECT_EQ(fields[2].type, "number");
}

TEST(ChangeFields, TheNeedsSentenceFollowsTheCoreAndWhoAddsRecords) {
    struct Case {
        AppSpec spec;
        const char* table;
        const char* needs; // what stands between the request line and the closing instruction
    };
    const std::vector<Case> cases{
        // Customers only see the menu: new fields need not be optional.
        {cafeWithCore(), "menu_items",
         "The website needs these fields: keep them, with the same type and link (you may change their "
         "label): "
         "name.\n"},
        {cafeWithCore(), "stays", ""},
        {cornerCafe(), "bookings", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ScriptedModel model;
        model.replies = {R"({"fields":[{"id":"name"}]})"};
        runTask(AppBuilder::changeFields(model.ask(), c.spec, c.table, "tidy up"));
        ASSERT_EQ(model.requests.size(), 1);
        // An empty needs puts the two sentences directly next to each other, which proves that
        // nothing was said about the core.
        EXPECT_TRUE(model.requests[0].lastUserText().contains(
            QStringLiteral("\nThe user wants this change: \"tidy up\"\n") + QString::fromUtf8(c.needs) +
            QStringLiteral("Return all fields of the table after the change (keep the ids of fields that "
                           "stay). JSON:\n")));
    }
}

TEST(OnePartPrompts, UnknownPartsFailWithoutAskingTheModel) {
    // Both calls share this model, so the empty request list at the end shows that each name was
    // looked up before anything was asked.
    ScriptedModel model;
    EXPECT_EQ(refusalOf<BuildError>(
                  [&] { runTask(AppBuilder::changePage(model.ask(), cafeWithCore(), "blog", "brighter")); }),
              QStringLiteral("The app has no page \u201cblog\u201d."));
    EXPECT_EQ(refusalOf<BuildError>([&] {
                  runTask(AppBuilder::changeFields(model.ask(), cafeWithCore(), "guests", "add a phone"));
              }),
              QStringLiteral("The app has no table \u201cguests\u201d."));
    EXPECT_TRUE(model.requests.isEmpty());
}

// Replies a model may really give: each is refused with the prompt's own complaint, three times, and the
// operation then fails with that complaint; nothing crashes or hangs.
TEST(BuilderPrompts, BadRepliesAreSentBackThenRefused) {
    using Run = std::function<void(AskFunction)>;
    struct Prompt {
        const char* name;
        Run run;
        const char* complaint;
        std::vector<QString> wrongTypes;
    };
    const QString huge(10 * 1024 * 1024, QLatin1Char('a'));
    // The 100,000 opening brackets are all closed again, so only the depth is out of the ordinary.
    // The reply must end in the ordinary JSON complaint, not in a crash.
    const QString deep = QStringLiteral("{\"x\":") + QString(100000, QLatin1Char('[')) +
                         QString(100000, QLatin1Char(']')) + QStringLiteral("}");
    // Half of a UTF-16 pair, placed outside any string, so the reply can't be parsed. The 0xDC00
    // in a target further down sits inside a string instead, and there the complaint is about the
    // target.
    const QString loneSurrogate = QStringLiteral("{\"kind\":\"page\"") + QChar(0xD800) + QStringLiteral("}");
    const std::vector<QString> notJson{QStringLiteral("I would add a bookings page."),
                                       huge,
                                       deep,
                                       loneSurrogate,
                                       QStringLiteral("{\"kind\":\"page\""),
                                       QStringLiteral("{} {}")};
    // The wrongTypes replies are well-formed JSON of the wrong shape, so they get past parsing and
    // must draw the operation's own complaint. Names are matched with their case: "Fields" and the
    // kind "Page" are both refused. pickPart has two entries because a reply must have a valid
    // kind before its target is complained about.
    const std::vector<Prompt> prompts{
        {"designTable",
         [](AskFunction ask) {
             runTask(AppBuilder::designTable(std::move(ask), cornerCafe(), "bookings", {}));
         },
         R"(Give a "fields" list with at least one field that has an "id".)",
         {QStringLiteral(R"({"fields":"name, phone"})"), QStringLiteral(R"({"fields":{"id":"name"}})"),
          QStringLiteral(R"({"fields":[null,[],{"type":"text","required":true}]})"),
          QStringLiteral(R"({"Fields":[{"id":"name"}]})"),
          QStringLiteral("{\"fields\":\"") + huge + QStringLiteral("\"}")}},
        {"designPage",
         [](AskFunction ask) { runTask(AppBuilder::designPage(std::move(ask), cornerCafe(), "home")); },
         R"(Give a "blocks" list with at least one block.)",
         {QStringLiteral(R"({"blocks":"hero"})"),
          QStringLiteral(R"({"blocks":{"type":"hero","title":"Hi"}})"),
          QStringLiteral(R"({"blocks":[null,[],{"type":42}]})")}},
        {"addPart",
         [](AskFunction ask) { runTask(AppBuilder::addPart(std::move(ask), cornerCafe(), "events")); },
         R"(Use "kind":"table" with "table", or "kind":"page" with "page".)",
         {QStringLiteral(R"({"kind":["table"],"table":{"id":"x"}})"),
          QStringLiteral(R"({"kind":"table","table":["x"]})"),
          QStringLiteral(R"({"kind":"page","page":"home"})"),
          QStringLiteral(R"({"kind":"Page","page":{"id":"x"}})")}},
        {"pickPart",
         [](AskFunction ask) { runTask(AppBuilder::pickPart(std::move(ask), cornerCafe(), "brighter")); },
         R"("kind" must be look, site, table, page or add.)",
         {QStringLiteral(R"({"kind":7})"), QStringLiteral(R"({"kind":null,"target":"home"})"),
          QStringLiteral(R"({"kind":{"look":true}})"),
          QStringLiteral("{\"kind\":\"") + huge + QStringLiteral("\"}")}},
        {"pickPart target",
         [](AskFunction ask) { runTask(AppBuilder::pickPart(std::move(ask), cornerCafe(), "brighter")); },
         "Give \"target\": one of home, book, admin.",
         {QStringLiteral(R"({"kind":"page"})"), QStringLiteral(R"({"kind":"page","target":{"id":5}})"),
          QStringLiteral("{\"kind\":\"page\",\"target\":\"") + QChar(0xDC00) + QStringLiteral("\"}")}},
        {"changePage",
         [](AskFunction ask) {
             runTask(AppBuilder::changePage(std::move(ask), cafeWithCore(), "book", "x"));
         },
         R"(Give a "blocks" list with at least one block.)",
         {QStringLiteral(R"({"blocks":[]})"), QStringLiteral(R"({"blocks":{"type":"hero"}})")}},
        {"changeFields",
         [](AskFunction ask) {
             runTask(AppBuilder::changeFields(std::move(ask), cafeWithCore(), "bookings", "x"));
         },
         "Give the \"fields\" list.",
         {QStringLiteral(R"({"fields":[]})"), QStringLiteral(R"({"fields":{"id":"name"}})"),
          QStringLiteral(R"({"fields":"name"})")}},
    };
    for (const Prompt& prompt : prompts) {
        // Each prompt gets the six replies that are not JSON plus its own, for example 6 + 5 = 11
        // for designTable.
        std::vector<std::pair<QString, QString>> cases;
        for (const QString& reply : notJson)
            cases.emplace_back(reply, QStringLiteral("That was not valid JSON."));
        for (const QString& reply : prompt.wrongTypes)
            cases.emplace_back(reply, QString::fromUtf8(prompt.complaint));
        for (const auto& [reply, complaint] : cases) {
            // Cut to 60 characters, or a failure would print a reply of 10,485,760.
            SCOPED_TRACE(std::string(prompt.name) + ": " + reply.left(60).toStdString());
            ScriptedModel model;
            // Gives the same bad answer to each try. The lambda holds its own QString, but copies
            // share their data, so the huge reply is not duplicated.
            model.answerFor = [reply = reply](const ScriptedModel::Request&) { return reply; };
            EXPECT_EQ(refusalOf<BuildError>([&] { prompt.run(model.ask()); }), complaint);
            ASSERT_EQ(model.requests.size(), 3);
            // A retry quotes at most the first 3,000 characters of the bad reply. The huge one
            // shrinks from 10,485,760 to 3,000, which keeps the next prompt small, while a short
            // one is quoted whole.
            const QString echo = reply.left(3000);
            expectRetry(model.requests[0], model.requests[1], echo, complaint);
            expectRetry(model.requests[1], model.requests[2], echo, complaint);
        }
    }
}

// An app with no stored core keeps the core of the template its tables came from.
class PromptsWithAGuessedCore : public ::testing::Test {
protected:
    void SetUp() override {
        app = cafeWithCore();
        // Neither the app nor the template's plan may store a core, so that the needs have to be
        // worked out from the plan's own pages and tables. Both come from the same café, so the
        // tables match.
        app.core.reset();
        Json plan = app.toJson();
        plan.erase("core");
        // The plan is captured by value because the source is called after SetUp has returned.
        setTemplateSource([plan] {
            return std::vector<AppTemplate>{AppTemplate{.id = "corner", .name = "Corner Cafe", .plan = plan}};
        });
    }
    void TearDown() override {
        // Without this, later tests in the same run would still see the single Corner Cafe
        // template, and the core guessed for an app that stores none could change.
        setTemplateSource([] { return appTemplates(); });
    }

    AppSpec app;
};

TEST_F(PromptsWithAGuessedCore, PagesAndTablesNameWhatTheTemplateNeeds) {
    ScriptedModel model;
    // The fields reply leaves out day and time, yet two calls make only two requests: the needs
    // are told to the model, but a reply that ignores them is not sent back.
    model.replies = {R"({"blocks":[{"type":"form","table":"bookings"}]})", R"({"fields":[{"id":"name"}]})"};
    runTask(AppBuilder::changePage(model.ask(), app, "book", "shorter"));
    runTask(AppBuilder::changeFields(model.ask(), app, "bookings", "shorter"));
    ASSERT_EQ(model.requests.size(), 2);
    // Only the form is named, because the template's book page holds just a hero and that form.
    // The menu list belonged to the stored core, which SetUp removed.
    EXPECT_TRUE(model.requests[0].lastUserText().contains(QStringLiteral(
        "\"shorter\"\nThe page needs these blocks to work: keep them, with the same \"table\" (you may "
        "change their title and move them): form of bookings.\nReturn all blocks")));
    // The guess includes time, which the stored core in cafeWithCore does not list. New fields are
    // to be optional here because visitors fill in bookings themselves, unlike the menu.
    EXPECT_TRUE(model.requests[1].lastUserText().contains(QStringLiteral(
        "\"shorter\"\nThe website needs these fields: keep them, with the same type and link (you may "
        "change their label): name, day, time. New fields are optional.\nReturn all fields")));
}
