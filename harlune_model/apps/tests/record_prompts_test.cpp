/*
 * Checks the prompts that fill an app's tables with records and write its about text, again with
 * scripted replies. A picture is first copied out as text; text is cut into parts, sent as one
 * request a part, and the rows that come back are cleaned, joined in text order and capped.
 * Example rows and the about text take a single prompt each. The apps come from small JSON plans
 * in the namespace below, whose fields are chosen so that the rules for filling them show in the
 * results, and the last tests feed the same broken replies to several prompts.
 */
#include "harlune_model/apps/builder/record_prompts.h"
#include "harlune_model/apps/menu/menu_reading.h"

#include "harlune_model/apps/tests/prompt_testing.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

using namespace harlune;
using namespace harlune::testing;
using namespace std::chrono_literals;
using platform::testing::runTask;

namespace record_prompts_test {

// The menu has fields that a text may fill and others that it may not: the image, the links and
// the manager's cost. "price_large" stands before "price", so the tests show that a section's
// price does not simply go to the first money field. "notes" has nothing but an image and serves
// for the refusal.
AppSpec pizzaShop() {
    return AppSpec::fromJson(Json::parse(R"({"name":"Pizza Roma","summary":"Pizzas to take away",
        "tables":[{"id":"menu","title":"Our Menu","purpose":"dishes we sell","access":"see","fields":[
            {"id":"name","label":"Name","type":"text","required":true},
            {"id":"category","label":"Category","type":"choice","options":["Pizzas","Drinks"]},
            {"id":"description","label":"Description","type":"longtext"},
            {"id":"price_large","label":"Large price","type":"money"},
            {"id":"price","label":"Price","type":"money","required":true},
            {"id":"size","label":"Size","type":"choice","options":["S","L"]},
            {"id":"vegetarian","label":"Vegetarian","type":"yesno"},
            {"id":"heat","label":"Heat","type":"spice"},
            {"id":"photo","label":"Photo","type":"image"},
            {"id":"cost","label":"Cost","type":"money","manager_only":true},
            {"id":"extras","label":"Extras","type":"links","link":"menu"}]},
          {"id":"notes","title":"Notes","purpose":"pictures only","fields":[{"id":"picture","type":"image"}]}]})"));
}

// One money field and no description, so the prompt differs from the one for the pizza menu.
AppSpec salon() {
    return AppSpec::fromJson(
        Json::parse(R"({"name":"Cut & Colour","tables":[{"id":"services","title":"Services",
        "purpose":"what we offer","access":"see","fields":[{"id":"service","type":"text"},
        {"id":"price","type":"money"},{"id":"minutes","type":"number"}]}]})"));
}

// Has a list table that links to a second table and a table of kind "single", because example rows
// treat these differently.
AppSpec examplesShop() {
    return AppSpec::fromJson(Json::parse(R"({"name":"Pizza Roma","summary":"Pizzas to take away",
        "tables":[
          {"id":"menu","title":"Menu","purpose":"dishes we sell","access":"see","fields":[
             {"id":"name","type":"text"},{"id":"category","type":"choice","options":["Pizzas","Drinks"]},
             {"id":"price","type":"money"},{"id":"cook","type":"link","link":"staff"},{"id":"photo","type":"image"}]},
          {"id":"staff","title":"Staff","purpose":"who works here","access":"none","fields":[{"id":"name","type":"text"}]},
          {"id":"info","title":"Info","kind":"single","purpose":"shop facts","access":"see","fields":[
             {"id":"opening_hours","type":"text"},{"id":"phone","type":"phone"}]}],
        "pages":[{"id":"home","title":"Home","purpose":"Front page"}]})"));
}

// Comparing text instead of JSON values also pins the order of the fields and tells the number 20
// from the string "20".
std::string dumped(const std::vector<Json>& records) {
    Json list = Json::array();
    for (const Json& record : records)
        list.push_back(record);
    return list.dump();
}

// This exact text also stands in the "rows_part_menu" fixture. The refusal test swaps it for
// another text there, so the two must stay the same.
const char* const kPizzaPart = "## PIZZAS\nPrices for every item here: 10\" 8.00, 12\" 9.00\n"
                               "Margherita | tomato, mozzarella\nDiavola | salami, chilli | 9.50";

} // namespace record_prompts_test

using namespace record_prompts_test;

TEST(RowsFromText, AsksOnceAndKeepsOnlyFilledFillFields) {
    ScriptedModel model;
    // The words before the JSON are skipped and "Name" matches the field "name". The photo, cost
    // and extras are not for filling, "colour" is no field, and blank, null and false values are
    // left out while 0 stays. "junk" is no object and the row with a blank name has nothing left,
    // so three records remain.
    model.replies = {QString::fromUtf8(
        R"(Here: {"rows":[{"Name":"Margherita","category":"Pizzas","description":"Tomato, mozzarella","vegetarian":true,
        "photo":"m.jpg","cost":"1.00","extras":["x"],"colour":"red","size":"  ","heat":0},
        {"name":"Diavola","price":"9.50","description":"Salami","vegetarian":false,"size":null},
        {"name":"  "},"junk",{"name":"Garlic bread","description":"Sizes: 10\" 8.00, 12\" 9.00"}]})")};
    const std::vector<Json> records =
        runTask(AppBuilder::rowsFromText(model.ask(), pizzaShop(), "menu", kPizzaPart));
    ASSERT_EQ(model.requests.size(), 1);
    EXPECT_EQ(conversation(model.requests[0]), asked(promptFixture("rows_part_menu")));
    EXPECT_TRUE(model.requests[0].json);
    EXPECT_EQ(model.requests[0].model, std::nullopt);
    // The section's sizes line prices the unpriced records and is added to their descriptions once; a
    // record with its own price keeps it and its description.
    EXPECT_EQ(
        dumped(records),
        R"([{"name":"Margherita","category":"Pizzas","description":"Tomato, mozzarella. Sizes: 10\" 8.00, 12\" 9.00","vegetarian":true,"heat":0,"price":"8.00"},)"
        R"({"name":"Diavola","price":"9.50","description":"Salami"},)"
        R"({"name":"Garlic bread","description":"Sizes: 10\" 8.00, 12\" 9.00","price":"8.00"}])");
}

// Keys are matched in any case and come back as the field's own id. Values keep their type: 20
// stays a number and "45.00" a string. The same fixture serves the picture test, whose text has no
// blank lines around it, so these are removed before the prompt is made.
TEST(RowsFromText, PrintedTextWithOneMoneyField) {
    ScriptedModel model;
    model.replies = {R"({"rows":[{"service":"Cut","price":20},{"Service":"Colour","Price":"45.00"}]})"};
    const std::vector<Json> records = runTask(AppBuilder::rowsFromText(
        model.ask(), salon(), "services", "\n\nCut | 20.00\nColour | 45.00\n", true));
    ASSERT_EQ(model.requests.size(), 1);
    EXPECT_EQ(conversation(model.requests[0]), asked(promptFixture("rows_part_printed")));
    EXPECT_EQ(dumped(records), R"([{"service":"Cut","price":20},{"service":"Colour","price":"45.00"}])");
}

TEST(RowsFromText, SectionSizesLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* records;
    };
    // One sizes line prices the rows, and its first number with decimals is the price: 10" 8.00
    // gives "8.00", not 10. Lines that differ just in their blanks are the same line. Two
    // different ones leave it open which belongs to which row, so neither is used, and with whole
    // numbers a size cannot be told from a price.
    const Case cases[] = {
        {"the same line under two sub-headings counts once",
         "## PIZZAS\nPrices for every item here: 10\" 8.00, 12\" 9.00\nA\n## CHICKEN PIZZAS\n"
         "Prices for every item here:  10\" 8.00, 12\" 9.00 \nB",
         R"([{"name":"A","price":"8.00","description":"Sizes: 10\" 8.00, 12\" 9.00"},)"
         R"({"name":"B","price":"8.00","description":"Sizes: 10\" 8.00, 12\" 9.00"}])"},
        {"two different lines change nothing",
         "Prices for every item here: 10\" 8.00, 12\" 9.00\nA\nPrices for every item here: 10\" 7.00\nB",
         R"([{"name":"A"},{"name":"B"}])"},
        {"whole numbers only give no price", "Prices for every item here: 10\" 8, 12\" 9\nA\nB",
         R"([{"name":"A"},{"name":"B"}])"},
        {"a decimal comma becomes a point", "Prices for every item here: 10\u2033 8,5 12\u201d 9,50\nA\nB",
         "[{\"name\":\"A\",\"price\":\"8.5\",\"description\":\"Sizes: 10\u2033 8,5 12\u201d 9,50\"},"
         "{\"name\":\"B\",\"price\":\"8.5\",\"description\":\"Sizes: 10\u2033 8,5 12\u201d 9,50\"}]"},
        {"no sizes line", "A\nB", R"([{"name":"A"},{"name":"B"}])"},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        // The blank description of B counts as none, so the sizes become its whole description,
        // just as for A.
        model.replies = {R"({"rows":[{"name":"A"},{"name":"B","description":" "}]})"};
        EXPECT_EQ(dumped(runTask(AppBuilder::rowsFromText(model.ask(), pizzaShop(), "menu", c.text))),
                  c.records)
            << c.name;
    }
    // Without a description field only the price is set; without a money field nothing is.
    const AppSpec plain = AppSpec::fromJson(Json::parse(R"({"tables":[{"id":"list","fields":[
        {"id":"name","type":"text"},{"id":"cost","type":"money"}]},{"id":"words","fields":[{"id":"name","type":"text"},
        {"id":"description","type":"longtext"}]}]})"));
    ScriptedModel model;
    // A function answers here because the same model serves two calls, where a queue would need a
    // reply for each.
    model.answerFor = [](const ScriptedModel::Request&) {
        return QStringLiteral(R"({"rows":[{"name":"A"}]})");
    };
    const std::string sized = "Prices for every item here: 10\" 8.00, 12\" 9.00\nA";
    // No field is called "price", so the price goes to "cost".
    EXPECT_EQ(dumped(runTask(AppBuilder::rowsFromText(model.ask(), plain, "list", sized))),
              R"([{"name":"A","cost":"8.00"}])");
    // Without a place for the price the sizes are not written into the description either,
    // although this table has one.
    EXPECT_EQ(dumped(runTask(AppBuilder::rowsFromText(model.ask(), plain, "words", sized))),
              R"([{"name":"A"}])");
}

TEST(RowsFromText, PartsAskedTogetherAndJoinedInTextOrder) {
    // Three parts: the first is answered last and the last first.
    const std::string block(1000, 'x');
    // Each section is a little over 1,000 characters, enough for it to become a part of its own.
    const std::string text = "## A\n" + block + "\n\n## B\n" + block + "\n\n## C\n" + block;
    ScriptedModel model;
    // Tells the parts apart by their heading, since requests carry no number. It relies on the
    // fixed words of the prompt not containing such a heading themselves.
    const auto section = [](const ScriptedModel::Request& request) {
        const QString asked = request.messages.at(1).content();
        return asked.contains(QStringLiteral("## A"))   ? 'A'
               : asked.contains(QStringLiteral("## B")) ? 'B'
                                                        : 'C';
    };
    // Makes the replies arrive in the order C, B, A, so joining them as they come in would give
    // the wrong order.
    model.delayFor = [&](const ScriptedModel::Request& request) {
        return section(request) == 'A' ? 300ms : section(request) == 'B' ? 150ms : 0ms;
    };
    model.answerFor = [&](const ScriptedModel::Request& request) {
        const QString name(QLatin1Char(section(request)));
        return QStringLiteral(R"({"rows":[{"name":"%1 1"},{"name":"%1 2"}]})").arg(name);
    };
    const std::vector<Json> records =
        runTask(AppBuilder::rowsFromText(model.ask(), pizzaShop(), "menu", text));
    EXPECT_EQ(model.requests.size(), 3);
    // Shows that the three requests were open at the same time; the number of requests alone would
    // also fit asking one after another.
    EXPECT_EQ(model.mostOpen, 3);
    EXPECT_EQ(
        dumped(records),
        R"([{"name":"A 1"},{"name":"A 2"},{"name":"B 1"},{"name":"B 2"},{"name":"C 1"},{"name":"C 2"}])");
}

TEST(RowsFromText, LongTextsAreCutAndRecordsCapped) {
    // Sections of about 1,000 characters, each its own part: the text is read up to its 30,000th character
    // (section 29 only in part, so small that it joins section 28), and 20 records a part give the first 300
    // records, those of the first 15 parts.
    std::string text;
    // Comes to 40,310 characters: ten sections of 1,007 and thirty of 1,008, well over the limit.
    for (int part = 0; part < 40; ++part)
        text += "## " + std::to_string(part) + "\n" + std::string(1000, 'y') + "\n\n";
    ScriptedModel model;
    model.answerFor = [](const ScriptedModel::Request& request) {
        // Takes the first heading in the prompt, so the part that holds sections 28 and 29 answers
        // as 28.
        static const QRegularExpression number(QStringLiteral("## (\\d+)\n"));
        const std::string part = number.match(request.messages.at(1).content()).captured(1).toStdString();
        Json rows = Json::array();
        for (int row = 0; row < 20; ++row)
            rows.push_back(Json{{"name", part + " dish " + std::to_string(row)}});
        return QString::fromStdString(Json{{"rows", rows}}.dump());
    };
    const std::vector<Json> records =
        runTask(AppBuilder::rowsFromText(model.ask(), pizzaShop(), "menu", text));
    // All 29 parts are asked, although the records of the first 15 already fill the limit.
    ASSERT_EQ(model.requests.size(), 29);
    // Sections 0 to 9 take 10,070 characters and 10 to 28 take 19,152, together 29,222. Of the 778
    // left, the heading "## 29" and its line break use 6, which leaves 772 letters. The leading
    // "y" shows that section 28 stands directly before it in the same part.
    const QString lastPart = QString::fromStdString("y\n## 29\n" + std::string(772, 'y') + "\n\"\"\"\n");
    EXPECT_TRUE(model.requests.back().messages.at(1).content().contains(lastPart));
    ASSERT_EQ(records.size(), 300u);
    EXPECT_EQ(records.front().dump(), R"({"name":"0 dish 0"})");
    // 300 records at 20 a part end with the last row of part 14.
    EXPECT_EQ(records.back().dump(), R"({"name":"14 dish 19"})");
}

TEST(RowsFromText, Refusals) {
    ScriptedModel model;
    // Three ways to miss the list: an object under "rows", no JSON, and another key. The refusal
    // repeats the complaint about the third.
    model.replies = {R"({"rows":{}})", "no", R"({"items":[]})"};
    EXPECT_EQ(buildRefusal(AppBuilder::rowsFromText(model.ask(), pizzaShop(), "menu", "Margherita 8.50")),
              R"(Give "rows": a list with one object per item.)");
    ASSERT_EQ(model.requests.size(), 3);
    // If the fixture did not contain kPizzaPart, replace() would change nothing and the comparison
    // below would fail.
    Conversation third =
        asked(promptFixture("rows_part_menu")
                  .replace(QString::fromUtf8(kPizzaPart), QStringLiteral("Margherita 8.50")));
    third += Conversation{{"assistant", R"({"rows":{}})"},
                          {"user", R"(Give "rows": a list with one object per item.)" + answerAgain()},
                          {"assistant", "no"},
                          {"user", "That was not valid JSON." + answerAgain()}};
    EXPECT_EQ(conversation(model.requests[2]), third);

    // Has no replies. An unknown table and a table without fields to fill are found out before the
    // model is asked.
    ScriptedModel unused;
    EXPECT_EQ(buildRefusal(AppBuilder::rowsFromText(unused.ask(), pizzaShop(), "dishes", "x")),
              "This app has no table \u201cdishes\u201d.");
    EXPECT_EQ(buildRefusal(AppBuilder::rowsFromText(unused.ask(), pizzaShop(), "notes", "x")),
              "The table \u201cnotes\u201d has no fields to fill from a text.");
    EXPECT_TRUE(unused.requests.isEmpty());
    // A blank text is no error: it gives no records, and the model is not bothered with it.
    EXPECT_TRUE(runTask(AppBuilder::rowsFromText(unused.ask(), pizzaShop(), "menu", " \n\n ")).empty());
    EXPECT_TRUE(unused.requests.isEmpty());
}

// Two requests in a fixed order: the copy must be finished before its text can be put into the
// second prompt. The fence around the copied text is taken off on the way.
TEST(RowsFromPicture, CopiesThePictureThenReadsThePrintedText) {
    ScriptedModel model;
    model.replies = {"```text\nCut | 20.00\nColour | 45.00\n```\n", R"({"rows":[{"service":"Cut"}]})"};
    const std::vector<Json> records =
        runTask(AppBuilder::rowsFromPicture(model.ask(), salon(), "services", "cGljdHVyZQ==", "server"));
    ASSERT_EQ(model.requests.size(), 2);
    const ScriptedModel::Request& copy = model.requests[0];
    EXPECT_EQ(conversation(copy),
              (Conversation{{"system", copySystemMessage()}, {"user", promptFixture("copy_picture")}}));
    // The picture goes with the prompt, unchanged, and not with the system message.
    EXPECT_EQ(copy.messages[1].images(), QStringList{"cGljdHVyZQ=="});
    EXPECT_TRUE(copy.messages[0].images().isEmpty());
    // The copy is plain text, so JSON must not be asked for; the second request is the one that
    // wants JSON.
    EXPECT_FALSE(copy.json);
    EXPECT_EQ(copy.model, QStringLiteral("server:read"));
    // The copied text is read as printed, with the default model.
    EXPECT_EQ(conversation(model.requests[1]), asked(promptFixture("rows_part_printed")));
    EXPECT_EQ(model.requests[1].model, std::nullopt);
    EXPECT_EQ(dumped(records), R"([{"service":"Cut"}])");
}

// A fence with nothing inside is as empty as a blank reply. The second reply is queued so that a
// needless request would produce a record and be noticed.
TEST(RowsFromPicture, NoTextMeansNoRecordsAndNoSecondRequest) {
    for (const char* reply : {"", "  \n", "```", "```json\n```"}) {
        ScriptedModel model;
        model.replies = {reply, R"({"rows":[{"service":"Cut"}]})"};
        EXPECT_TRUE(
            runTask(AppBuilder::rowsFromPicture(model.ask(), salon(), "services", "cGlj", "llava")).empty())
            << reply;
        ASSERT_EQ(model.requests.size(), 1) << reply;
        EXPECT_EQ(model.requests[0].model, QStringLiteral("llava"));
    }
}

TEST(CopyText, FencesAndModelNames) {
    struct Case {
        const char* reply;
        std::optional<QString> model;
        const char* text;
        std::optional<QString> sent;
    };
    // A fence is removed at the start even when its end is missing, but backticks inside the text
    // stay. Wide and non-breaking spaces are trimmed as well. "server" gets ":read" added once, so
    // "server:read" is not extended again, and the match is exact: "Server" is sent as it is.
    const Case cases[] = {
        {"```markdown\n## PIZZAS\nA | 1.00\n```  \n", QStringLiteral("server"), "## PIZZAS\nA | 1.00",
         QStringLiteral("server:read")},
        {"## A\n```not a fence```\nB", std::nullopt, "## A\n```not a fence```\nB", std::nullopt},
        {"```\n\u00a0Tea 1.20\u3000", QStringLiteral("server:read"), "Tea 1.20",
         QStringLiteral("server:read")},
        {"Chips 2.00", QStringLiteral("Server"), "Chips 2.00", QStringLiteral("Server")},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        model.replies = {QString::fromUtf8(c.reply)};
        EXPECT_EQ(runTask(AppBuilder::copyText(model.ask(), "cGlj", c.model)), c.text) << c.reply;
        EXPECT_EQ(model.requests.at(0).model, c.sent) << c.reply;
    }
}

TEST(ExampleRows, ListTableWithPicturesAndKnownNames) {
    PictureNotes menu;
    menu.kind = "menu";
    menu.content = "Margherita 8.50\nCola 1.20";
    PictureNotes logo;
    logo.kind = "logo";
    PictureNotes sign;
    sign.content = "Open 12-10";
    // Sixteen names for the linked staff table and one for the menu itself are handed over. The
    // fixture decides which names and which pictures appear in the prompt, so any change to these
    // inputs may need a new fixture.
    const std::vector<std::string> staff = {"Ann", "Bob", "Cat", "Dan", "Eve", "Fay", "Gus", "Hal",
                                            "Ivy", "Jo",  "Kay", "Lee", "Max", "Ned", "Oz",  "Pat"};
    // The string is skipped, so the first record is "Dish 0"; of the 25 objects after it the first
    // 20 stay.
    Json rows = Json::array({"not an object"});
    for (int i = 0; i < 25; ++i)
        rows.push_back(Json{{"name", "Dish " + std::to_string(i)}, {"anything", i}});
    ScriptedModel model;
    model.replies = {QString::fromStdString(Json{{"rows", rows}}.dump())};
    const std::vector<Json> records = runTask(AppBuilder::exampleRows(
        model.ask(), examplesShop(), "menu", {menu, logo, sign}, {{"menu", {"Old"}}, {"staff", staff}}));
    ASSERT_EQ(model.requests.size(), 1);
    EXPECT_EQ(conversation(model.requests[0]), asked(promptFixture("example_rows_list")));
    EXPECT_TRUE(model.requests[0].json);
    // Kept as the model wrote them, at most 20.
    ASSERT_EQ(records.size(), 20u);
    // "anything" is no field of the menu, yet it is kept: example rows are not filtered by field
    // here as rows from a text are.
    EXPECT_EQ(records.front().dump(), R"({"name":"Dish 0","anything":0})");
}

TEST(ExampleRows, SingleTableGivesOneRecord) {
    ScriptedModel model;
    // An empty list is refused for examples and asked for again. The second reply has two rows,
    // but a single table holds one record, so the first is taken.
    model.replies = {R"({"rows":[]})", R"({"rows":[{"opening_hours":"9-5"},{"opening_hours":"10-6"}]})"};
    const std::vector<Json> records =
        runTask(AppBuilder::exampleRows(model.ask(), examplesShop(), "info", {}, {}));
    ASSERT_EQ(model.requests.size(), 2);
    EXPECT_EQ(conversation(model.requests[0]), asked(promptFixture("example_rows_single")));
    EXPECT_EQ(model.requests[1].lastUserText(), R"(Give a "rows" list of objects.)" + answerAgain());
    EXPECT_EQ(dumped(records), R"([{"opening_hours":"9-5"}])");

    ScriptedModel unused;
    EXPECT_EQ(buildRefusal(AppBuilder::exampleRows(unused.ask(), examplesShop(), "bookings", {}, {})),
              "This app has no table \u201cbookings\u201d.");
    // A table can exist before it has fields. It is refused with its own message, again before any
    // request.
    AppSpec bare = examplesShop();
    TableSpec empty;
    empty.id = "empty";
    bare.tables.push_back(empty);
    EXPECT_EQ(buildRefusal(AppBuilder::exampleRows(unused.ask(), bare, "empty", {}, {})),
              "The table \u201cempty\u201d has no fields yet.");
    EXPECT_TRUE(unused.requests.isEmpty());
}

TEST(WriteAbout, AboutAndTagline) {
    struct Case {
        QStringList replies;
        AppBuilder::AboutText text;
        int requests;
    };
    // The expected pairs stand in the order about, tagline. Both are trimmed, and a missing or
    // null tagline becomes empty. A blank about text is refused together with the rest of its
    // reply, so "Hot" does not survive into the last result.
    const Case cases[] = {
        {{R"({"tagline":"  Wood-fired, family-made ","about":" We bake in a wood oven. "})"},
         {"We bake in a wood oven.", "Wood-fired, family-made"},
         1},
        {{R"({"about":"We bake."})"}, {"We bake.", ""}, 1},
        {{R"({"tagline":"Hot","about":"  "})", R"({"about":"We bake.","tagline":null})"},
         {"We bake.", ""},
         2},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        model.replies = c.replies;
        EXPECT_EQ(runTask(AppBuilder::writeAbout(model.ask(), pizzaShop(),
                                                 "We bake in a wood oven.\nMy nonna showed me how.")),
                  c.text)
            << c.replies.join(" / ").toStdString();
        ASSERT_EQ(model.requests.size(), c.requests);
        EXPECT_EQ(conversation(model.requests[0]), asked(promptFixture("about")));
        // The second request exists in one of the cases only, so it may not be read in the others.
        if (c.requests == 2) {
            EXPECT_EQ(model.requests[1].lastUserText(), R"(Write "about".)" + answerAgain());
        }
    }
    // With no reply queued, what comes back is not JSON, and the prompt gives up after three
    // tries.
    ScriptedModel silent;
    EXPECT_EQ(buildRefusal(AppBuilder::writeAbout(silent.ask(), pizzaShop(), "x")),
              "That was not valid JSON.");
    EXPECT_EQ(silent.requests.size(), 3);
}

// Whatever the model sends back, each prompt either accepts it or complains, asks again and refuses with
// its complaint after the third try; it never crashes.
TEST(RecordPrompts, HostileReplies) {
    const std::string big(10 * 1024 * 1024, 'x');
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Built piece by piece so that real unpaired halves end up in the text. A case further down
    // writes them as escapes, which the parser treats differently.
    QString lone = QStringLiteral(R"({"rows":[{"name":"A)");
    lone += QChar(0xD800);
    lone += QStringLiteral(R"("}],"about":")");
    lone += QChar(0xDC00);
    lone += QStringLiteral(R"( ok","dishes":[{"name":"B)");
    lone += QChar(0xDBFF);
    lone += QStringLiteral(R"("}]})");
    const QString notJson = QStringLiteral("That was not valid JSON.");
    const QString noRows = QStringLiteral(R"(Give "rows": a list with one object per item.)");
    const QString noExamples = QStringLiteral(R"(Give a "rows" list of objects.)");
    const QString noAbout = QStringLiteral(R"(Write "about".)");
    const QString noSections =
        QStringLiteral(R"(Give "categories": a list of sections, each with its "dishes".)");
    const QString ok = QStringLiteral("(no error)");
    // The last four strings are what each prompt should end with for this reply, where "(no
    // error)" means that it was accepted.
    struct Case {
        const char* name;
        QString reply;
        QString rows, examples, about, menu;
    };
    // One reply is made to suit all four prompts, so it carries "rows", "about" and "dishes" side
    // by side. Junk inside a list is tolerated, but a list of the wrong type is refused. Sheer
    // length is no reason to refuse, while nesting 100,000 deep counts as invalid JSON. Raw lone
    // surrogates pass, and escaped ones make the JSON invalid.
    const Case cases[] = {
        {"prose", "Sure! Here are the rows you asked for.", notJson, notJson, notJson, notJson},
        {"fenced",
         "```json\n{\"rows\":[{\"name\":\"A\"}],\"about\":\"We bake.\",\"dishes\":[{\"name\":\"A\"}]}\n```",
         ok, ok, ok, ok},
        {"10 MB of prose", QString::fromStdString(big), notJson, notJson, notJson, notJson},
        {"10 MB inside the JSON",
         QString::fromStdString(Json{{"rows", Json::array({Json{{"name", big}}})},
                                     {"about", big},
                                     {"dishes", Json::array({Json{{"name", big}}})}}
                                    .dump()),
         ok, ok, ok, ok},
        {"nested 100,000 deep", QString::fromStdString(R"({"rows":)" + deep + R"(,"about":)" + deep + "}"),
         notJson, notJson, notJson, notJson},
        {"wrong types", R"({"rows":{"name":"A"},"about":null,"tagline":5,"categories":"Pizzas","dishes":7})",
         noRows, noExamples, noAbout, noSections},
        {"wrong types inside",
         R"({"rows":[1,"x",null,[],{"name":{"a":[1]},"price":[1,2],"description":7,"vegetarian":"false"}],
            "about":{"text":["x"]},"tagline":{"a":1},
            "categories":[1,{"name":5,"dishes":"x"},{"dishes":[{"name":["A"]},{"name":"B","prices":{"x":[1]},
            "marks":5,"allergens":{"a":1},"price":{"v":1},"category":[]}]}]})",
         ok, ok, ok, ok},
        {"empty object", "{}", noRows, noExamples, noAbout, noSections},
        {"lone surrogates", lone, ok, ok, ok, ok},
        {"escaped lone surrogates", R"({"rows":[{"name":"\ud800"}],"about":"\udc00","dishes":[]})", notJson,
         notJson, notJson, notJson},
    };
    for (const Case& c : cases) {
        // "run" is auto because the prompts return tasks of different types. The model and the
        // reply are captured by reference; that holds because buildRefusal runs the task to its
        // end before the lambda returns.
        const auto check = [&](const char* prompt, const QString& expected, auto run) {
            ScriptedModel model;
            model.answerFor = [&](const ScriptedModel::Request&) { return c.reply; };
            EXPECT_EQ(buildRefusal(run(model.ask())), expected) << c.name << ", " << prompt;
            // An accepted reply takes one request, a refused one uses up all three tries, so
            // giving up early or retrying needlessly would both show.
            EXPECT_EQ(model.requests.size(), expected == ok ? 1 : 3) << c.name << ", " << prompt;
        };
        check("rows", c.rows, [](AskFunction ask) {
            return AppBuilder::rowsFromText(std::move(ask), pizzaShop(), "menu", "A 1.00");
        });
        check("examples", c.examples, [](AskFunction ask) {
            return AppBuilder::exampleRows(std::move(ask), examplesShop(), "menu", {}, {});
        });
        check("about", c.about, [](AskFunction ask) {
            return AppBuilder::writeAbout(std::move(ask), pizzaShop(), "We bake.");
        });
        // The menu reader belongs to another class but must keep the same rule of three tries.
        check("menu", c.menu, [](AskFunction ask) { return MenuReader::readText(std::move(ask), "A 1.00"); });
    }
}

TEST(RecordPrompts, PictureNotesAsText) {
    // With nothing set, the kind reads as "other" and the remaining parts are left out instead of
    // being printed empty.
    PictureNotes bare;
    EXPECT_EQ(bare.asText(), "Picture (other)");
    PictureNotes full;
    // The font is set but does not appear in the expected text. The line break inside the content
    // is kept as it is.
    full.kind = "website";
    full.style = "bold and modern";
    full.accent = "#AA3300";
    full.dark = true;
    full.font = "serif";
    full.content = "Pizza Roma\nOpen late";
    EXPECT_EQ(
        full.asText(),
        "Picture (website); look: bold and modern; main colour #AA3300; dark background; content: Pizza "
        "Roma\nOpen late");
}
