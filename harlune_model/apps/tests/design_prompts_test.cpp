/*
 * Runs the AppBuilder steps that design tables, pages and added parts against a scripted model
 * instead of a real one. Each test loads the replies first, hands model.ask() to the step, lets
 * runTask finish it and then reads the recorded requests to see what was asked and how often.
 * Prompts are compared with stored fixtures, and results with the cleaned fields, blocks or spec.
 * Failures surface as a BuildError, whose text refusalOf returns. Most tests start from the same
 * sample app, cornerCafe().
 */
#include "harlune_model/apps/builder/design_prompts.h"
#include "harlune_model/apps/tests/cafe_prompt_fixtures.h"
#include "harlune_model/llm/build_error.h"

#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

using namespace harlune;
using namespace harlune::testing;
using platform::testing::refusalOf;
using platform::testing::runTask;

namespace {

// Writes each block as its type, with ":" and the table id added if it shows one, for example
// "hero" or "list:menu_items", so that one comparison covers kinds, tables and order.
std::vector<std::string> blockKinds(const std::vector<Block>& blocks) {
    std::vector<std::string> types;
    for (const Block& block : blocks)
        types.push_back(block.type() + (block.table() ? ":" + *block.table() : ""));
    return types;
}

PictureNotes cafePicture(const char* kind, const char* style, const char* content) {
    PictureNotes notes;
    notes.kind = kind;
    notes.style = style;
    notes.content = content;
    return notes;
}

} // namespace

TEST(BlocksHelp, OffersEachBlockKindWithTheTablesItCanShow) {
    EXPECT_EQ(QString::fromStdString(AppBuilder::blocksHelp(cornerCafe())), promptFixture("blocks_help_all"));
    // Tables customers can neither see nor add to offer no table blocks at all.
    const AppSpec hidden = AppSpec::fromJson(Json::parse(
        R"({"tables":[{"id":"stock","access":"none","fields":["name",{"id":"photo","type":"image"}]},
                      {"id":"till","kind":"single","access":"none"}]})"));
    // One of these tables has an image field and the other is a single table, yet neither gets a
    // block: the access decides, not the shape of the table.
    EXPECT_EQ(QString::fromStdString(AppBuilder::blocksHelp(hidden)), promptFixture("blocks_help_plain"));
}

TEST(DesignTable, PromptsForOneTableAndReadsTheFieldsBack) {
    struct Case {
        const char* table;
        std::vector<PictureNotes> pictures;
        const char* fixture;
    };
    const std::vector<Case> cases{
        // Only pictures with text read from them reach the prompt.
        {"bookings",
         {cafePicture("logo", "round and red", ""), cafePicture("menu", "chalkboard", "Pasta 9.50")},
         "design_table_bookings"},
        {"shop", {}, "design_table_shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // A new model for each case keeps the replies and the request count from carrying over.
        ScriptedModel model;
        // The reply is untidy on purpose. The words before the JSON are skipped, "Guest Name"
        // becomes guest_name, and the second field is dropped because it has no id. Four fields
        // therefore come back as three.
        model.replies = {
            R"(Here: {"fields":[{"id":"Guest Name","type":"text","required":true},{"type":"text"},
                            {"id":"party","type":"number"},{"id":"area","type":"choice","options":["Inside","Garden"]}]})"};
        const std::vector<FieldSpec> fields =
            runTask(AppBuilder::designTable(model.ask(), cornerCafe(), c.table, c.pictures));
        // Must stop the test if no request was made, since the next line reads the first one. A
        // count of one also shows that the untidy reply was accepted without a retry.
        ASSERT_EQ(model.requests.size(), 1);
        expectFirstRequest(model.requests[0], promptFixture(c.fixture));
        EXPECT_EQ(fieldIdsOf(fields), (std::vector<std::string>{"guest_name", "party", "area"}));
        // Index 2 is "area", although it came fourth in the reply, because the field without an id
        // is gone.
        EXPECT_EQ(fields[2].options, (std::vector<std::string>{"Inside", "Garden"}));
        EXPECT_TRUE(fields[0].required);
    }
}

// Three replies are all a step gets. Each unusable one is sent back with its own complaint, and
// the complaint about the last one becomes the error.
TEST(DesignTable, FieldsWithoutAnIdAreSentBackUntilTheTriesRunOut) {
    ScriptedModel model;
    const QString noIds = QStringLiteral(R"({"fields":[{"type":"text","label":""}]})");
    // The middle reply fails for a different reason, being no JSON at all, so a complaint that
    // merely repeats the first one would be noticed.
    model.replies = {noIds, QStringLiteral("Sorry, I cannot."), noIds};
    const QString complaint =
        QStringLiteral(R"(Give a "fields" list with at least one field that has an "id".)");
    EXPECT_EQ(refusalOf<BuildError>(
                  [&] { runTask(AppBuilder::designTable(model.ask(), cornerCafe(), "bookings", {})); }),
              complaint);
    ASSERT_EQ(model.requests.size(), 3);
    // Each retry must carry the reply just given and what was wrong with it, so the two calls
    // check neighbouring requests: first to second, then second to third.
    expectRetry(model.requests[0], model.requests[1], noIds, complaint);
    expectRetry(model.requests[1], model.requests[2], QStringLiteral("Sorry, I cannot."),
                QStringLiteral("That was not valid JSON."));
}

// The table is looked up before anything is sent, so a wrong id costs no model call. The empty
// request list proves it.
TEST(DesignTable, UnknownTableFailsWithoutAskingTheModel) {
    ScriptedModel model;
    EXPECT_EQ(refusalOf<BuildError>(
                  [&] { runTask(AppBuilder::designTable(model.ask(), cornerCafe(), "vouchers", {})); }),
              QStringLiteral("The app has no table \u201cvouchers\u201d."));
    EXPECT_TRUE(model.requests.isEmpty());
}

TEST(DesignPage, APageWhereCustomersActMustGetAFormForATableTheyAddTo) {
    // The reply is the only input that varies. All cases design the page "book", so they share one
    // prompt fixture.
    struct Case {
        const char* reply;
        const char* complaint; // nullptr: accepted
    };
    // The complaint names a table that would be accepted, which gives the model something concrete
    // to correct on its next try.
    const char* const noForm =
        "Customers book on this page: add {\"type\":\"form\",\"table\":\"bookings\",...}.";
    const std::vector<Case> cases{
        {R"({"blocks":[{"type":"hero","title":"Book"},{"type":"list","table":"bookings"}]})", noForm},
        // A form for a table customers only see, or for a single table, does not count.
        {R"({"blocks":[{"type":"form","table":"menu_items"},{"type":"form","table":"shop"}]})", noForm},
        // The start of an add table's id names it.
        {R"({"blocks":[{"type":"hero","title":"Book"},{"type":"form","table":"booking"}]})", nullptr},
        {R"({"blocks":[{"type":"form","table":"Stays"}]})", nullptr},
        {R"({"blocks":[]})", R"(Give a "blocks" list with at least one block.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ScriptedModel model;
        // Answers every request with the same reply, so a refused one keeps failing until the
        // tries run out and the test needn't know how many copies to queue.
        model.answerFor = [&c](const ScriptedModel::Request&) { return QString::fromUtf8(c.reply); };
        const QString refusal = refusalOf<BuildError>(
            [&] { runTask(AppBuilder::designPage(model.ask(), cornerCafe(), "book")); });
        // refusalOf gives an empty string when nothing is thrown, which is what an accepted reply
        // must produce.
        EXPECT_EQ(refusal, c.complaint ? QString::fromUtf8(c.complaint) : QString());
        // A refused reply uses up all three tries, while an accepted one ends after the first.
        EXPECT_EQ(model.requests.size(), c.complaint ? 3 : 1);
        // The count above is an EXPECT and lets the test go on, so this guard is needed before the
        // first request is read.
        ASSERT_FALSE(model.requests.isEmpty());
        expectFirstRequest(model.requests[0], promptFixture("design_page_book"));
    }
}

TEST(DesignPage, GivesTheBlocksAsTheCleanedSpecHoldsThem) {
    ScriptedModel model;
    // Five entries go in and three blocks come out. "banner" becomes a hero, "Menu Items" is
    // matched to menu_items and the bare string becomes a text block. The entry with no known type
    // and the list for a table that doesn't exist are dropped without asking the model again.
    model.replies = {R"({"blocks":[{"type":"banner","title":"Welcome"},{"kind":"nonsense"},
        {"type":"list","table":"Menu Items"},{"type":"list","table":"nowhere"},"Fresh bread daily"]})"};
    const std::vector<Block> blocks = runTask(AppBuilder::designPage(model.ask(), cornerCafe(), "home"));
    EXPECT_EQ(blockKinds(blocks), (std::vector<std::string>{"hero", "list:menu_items", "text"}));
    ASSERT_EQ(model.requests.size(), 1);
    const QString prompt = model.requests[0].lastUserText();
    // The home page speaks of nothing customers do, so no form is asked for.
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("App plan:\n")));
    EXPECT_TRUE(prompt.contains(
        QStringLiteral("\nNow design the customer page \"home\" (welcome and today's menu). JSON:\n")));
    // Checking the very end is what shows that no demand for a form follows the language rule.
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("in the language the user wrote in.")));
}

// As with an unknown table, the id is checked before the model is asked.
TEST(DesignPage, UnknownPageFailsWithoutAskingTheModel) {
    ScriptedModel model;
    EXPECT_EQ(
        refusalOf<BuildError>([&] { runTask(AppBuilder::designPage(model.ask(), cornerCafe(), "blog")); }),
        QStringLiteral("The app has no page \u201cblog\u201d."));
    EXPECT_TRUE(model.requests.isEmpty());
}

TEST(AddPart, ANewTableGetsAFreeIdAndItsDesignedFields) {
    // A null spec means the sample café. The id is the one the new table must end up with, which
    // differs from the one in the reply if that is taken.
    struct Case {
        const char* spec;
        const char* reply;
        const char* id;
    };
    // In the second case "orders" is taken and so is "orders_2". The suffix is then added to the
    // last id tried, giving "orders_2_2", rather than counted up to "orders_3".
    const std::vector<Case> cases{
        {nullptr,
         R"({"kind":"table","table":{"id":"vouchers","title":"Vouchers","purpose":"gift vouchers","kind":"list","access":"add"}})",
         "vouchers"},
        {R"({"tables":[{"id":"orders","fields":["name"]},{"id":"orders_2","fields":["name"]}]})",
         R"({"kind":"table","table":{"id":"orders","purpose":"more orders","access":"see"}})", "orders_2_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const AppSpec before = c.spec ? AppSpec::fromJson(Json::parse(c.spec)) : cornerCafe();
        ScriptedModel model;
        // Adding a part takes two rounds: the first reply says what the part is, the second fills
        // it in. The replies must be queued in that order.
        model.replies = {QString::fromUtf8(c.reply),
                         R"({"fields":[{"id":"code"},{"id":"amount","type":"money"}]})"};
        // The quotes and the backslash in the description make the prompt comparison below cover
        // characters that need care when text is put into a prompt.
        const AppSpec after =
            runTask(AppBuilder::addPart(model.ask(), before, "gift vouchers people can \"buy\" \\o/"));
        ASSERT_EQ(model.requests.size(), 2);
        if (!c.spec)
            expectFirstRequest(model.requests[0], promptFixture("add_part"));
        // The fields are designed with the new table already in the plan.
        const QString design = model.requests[1].lastUserText();
        // The second case's reply gives no kind, yet the plan still shows a list, so that is the
        // default for a new table.
        EXPECT_TRUE(design.contains(QStringLiteral("- %1 (list; ").arg(QString::fromUtf8(c.id))));
        EXPECT_TRUE(design.contains(
            QStringLiteral("design the fields of the table \"%1\"").arg(QString::fromUtf8(c.id))));
        // The new table goes at the end, and the checks below rely on that by reading back().
        ASSERT_EQ(after.tables.size(), before.tables.size() + 1);
        EXPECT_EQ(after.tables.back().id, c.id);
        EXPECT_EQ(fieldIdsOf(after.tables.back().fields), (std::vector<std::string>{"code", "amount"}));
        EXPECT_EQ(after.pages, before.pages);
    }
}

TEST(AddPart, ANewPageGetsAFreeIdAndItsDesignedBlocks) {
    ScriptedModel model;
    // "home" is already a page of the café, so the new one must become "home_2". The manager flag
    // and the text block in this first reply are there to be ignored.
    model.replies = {
        R"({"kind":"page","page":{"id":"home","title":"Events","purpose":"what is on","manager":true,"blocks":[{"type":"text","text":"x"}]}})",
        R"({"blocks":[{"type":"hero","title":"What is on"},{"type":"list","table":"classes"}]})"};
    const AppSpec before = cornerCafe();
    const AppSpec after = runTask(AppBuilder::addPart(model.ask(), before, "an events page"));
    ASSERT_EQ(model.requests.size(), 2);
    // The second request already uses the free id, so the blocks are designed for the page that
    // will really be stored.
    EXPECT_TRUE(model.requests[1].lastUserText().contains(
        QStringLiteral("Now design the customer page \"home_2\" (what is on).")));
    ASSERT_EQ(after.pages.size(), before.pages.size() + 1);
    const PageSpec& added = after.pages.back();
    EXPECT_EQ(added.id, "home_2");
    EXPECT_EQ(added.title, "Events");
    EXPECT_EQ(added.purpose, "what is on");
    // A renamed page is a new customer page whatever else the model put in it.
    EXPECT_FALSE(added.manager);
    // These come from the second reply alone. The text block sent along with the page description
    // must not appear.
    EXPECT_EQ(blockKinds(added.blocks), (std::vector<std::string>{"hero", "list:classes"}));
    EXPECT_EQ(after.tables, before.tables);
}

TEST(AddPart, RepliesThatAreNeitherATableNorAPageAreSentBack) {
    ScriptedModel model;
    // The first reply gives the table as a string instead of an object and the second names an
    // unknown kind, so both are refused. The third describes a page and the fourth holds its
    // blocks, which makes four requests in all.
    model.replies = {R"({"kind":"table","table":"vouchers"})", R"({"kind":"report"})",
                     R"({"kind":"page","page":{"id":"events"}})",
                     R"({"blocks":[{"type":"hero","title":"Events"}]})"};
    const AppSpec after = runTask(AppBuilder::addPart(model.ask(), cornerCafe(), "events"));
    ASSERT_EQ(model.requests.size(), 4);
    const QString complaint =
        QStringLiteral(R"(Use "kind":"table" with "table", or "kind":"page" with "page".)");
    expectRetry(model.requests[0], model.requests[1],
                QStringLiteral(R"({"kind":"table","table":"vouchers"})"), complaint);
    expectRetry(model.requests[1], model.requests[2], QStringLiteral(R"({"kind":"report"})"), complaint);
    EXPECT_EQ(after.pages.back().id, "events");
}

// Here the kind and its object are both present, so the reply passes the shape check of the test
// above, but nothing in it yields an id. That ends the addition at once instead of being sent
// back, hence the single request.
TEST(AddPart, ADescriptionThatCannotBeReadFailsTheAddition) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"({"kind":"table","table":{"purpose":"no name at all"}})",
         "The new table the model described could not be read."},
        {R"({"kind":"page","page":{}})", "The new page the model described could not be read."},
    };
    for (const auto& [reply, refusal] : cases) {
        SCOPED_TRACE(reply);
        ScriptedModel model;
        model.replies = {QString::fromUtf8(reply)};
        EXPECT_EQ(refusalOf<BuildError>(
                      [&] { runTask(AppBuilder::addPart(model.ask(), cornerCafe(), "something new")); }),
                  QString::fromUtf8(refusal));
        EXPECT_EQ(model.requests.size(), 1);
    }
}
