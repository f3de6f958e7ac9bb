/*
 * Checks the helpers that look up ready-made templates, carry a template page over to another
 * business, and explain why a table, block or page is needed. Small specs are parsed from JSON
 * text and handed to these helpers, whose results are compared as exact text or ids. The template
 * source is shared by the whole process, so the test that replaces it also has to put the usual
 * one back.
 */
#include "harlune_model/apps/app_core.h"

#include <gtest/gtest.h>

using namespace harlune;

// Counts how often the source is asked. Two lookups of the known id cost one read and two lookups
// of the unknown id cost one more, which makes 2; a failed lookup is therefore remembered just
// like a successful one.
TEST(AppCore, TemplateSpecsReadOncePerId) {
    int reads = 0;
    // The lambda holds a reference to the local counter, so it must not stay installed after this
    // test returns.
    setTemplateSource([&reads] {
        ++reads;
        return std::vector<AppTemplate>{{.id = "core_test_salon",
                                         .name = "Salon",
                                         .plan = Json::parse(R"({"name":"Salon","tables":["clients"]})")}};
    });
    ASSERT_TRUE(templateSpec("core_test_salon"));
    // The plan lists its table as the bare text "clients", which becomes a table with that id.
    EXPECT_EQ(templateSpec("core_test_salon")->tables[0].id, "clients");
    EXPECT_FALSE(templateSpec("core_test_none"));
    EXPECT_FALSE(templateSpec("core_test_none"));
    EXPECT_EQ(reads, 2);
    // Without this, a later lookup in the same process could call the lambda after its counter is
    // gone.
    setTemplateSource([] { return appTemplates(); });
}

// The template's name is replaced inside titles, purposes and block texts, while ids stay: the
// table bella_cucina keeps its id although it resembles the name. Pictures do not travel along, so
// the gallery disappears and the hero loses its image.
TEST(AppCore, TemplatePageCarriedIntoABusiness) {
    const AppSpec bella = AppSpec::fromJson(
        Json::parse(R"({"name":"Bella Cucina","tables":[{"id":"bella_cucina","access":"see"}],
        "pages":[{"id":"home","title":"Bella Cucina","purpose":"Front page of Bella Cucina","blocks":[
          {"type":"gallery","images":["https://x.example/a.jpg"]},
          {"type":"hero","title":"Welcome to Bella Cucina","image":"https://x.example/b.jpg"},
          {"type":"list","table":"bella_cucina","title":"Bella Cucina menu"}]}]})"));
    const std::optional<PageSpec> page = templatePageFor(&bella, "home", "Joe's \"Best\" Pizza \\ Grill");
    ASSERT_TRUE(page);
    // Comparing the dumped text also fixes the order of the keys. Double quotes in the new name
    // turn into single ones, the backslash stays, and the list block gains "search":true although
    // the template did not write it.
    EXPECT_EQ(
        page->toJson().dump(),
        R"({"id":"home","title":"Joe's 'Best' Pizza \\ Grill","purpose":"Front page of Joe's 'Best' Pizza \\ Grill","blocks":[)"
        R"({"type":"hero","title":"Welcome to Joe's 'Best' Pizza \\ Grill"},)"
        R"({"type":"list","table":"bella_cucina","title":"Joe's 'Best' Pizza \\ Grill menu","search":true}]})");
    // Names with a line break, a backslash or quotes change text values only and keep the page readable.
    const AppSpec quoted =
        AppSpec::fromJson(Json::parse(R"({"name":"Bella \"B\" \\ C","tables":[{"id":"menu","access":"see"}],
        "pages":[{"id":"home","title":"At Bella \"B\" \\ C","blocks":[{"type":"text","text":"Bella \"B\" \\ C!"}]}]})"));
    // Here the old name holds quotes and a backslash itself and must still be found in the page.
    // In the new name the line break and the backslash survive, and only the double quotes change.
    const std::optional<PageSpec> renamed = templatePageFor(&quoted, "home", "Line\none \\ \"two\"");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->title, "At Line\none \\ 'two'");
    EXPECT_EQ(renamed->blocks.at(0).map["text"], "Line\none \\ 'two'!");
    EXPECT_EQ(renamed->id, "home");
    // An unknown page id and a null template both give no page.
    EXPECT_FALSE(templatePageFor(&bella, "nowhere", "Joe"));
    EXPECT_FALSE(templatePageFor(nullptr, "home", "Joe"));
}

// The fields colour and shade have the same shape, but tone has a "when" that depends on shade
// being "Dark". Changing the options of shade could therefore break that condition, so its choices
// matter and those of colour do not.
TEST(AppCore, FixedChoicesAndReasons) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"tables":[
        {"id":"orders","access":"add","fields":[{"id":"status","type":"choice","options":["New"]},
          {"id":"priority","type":"choice","options":["Low"],"manager_only":true},
          {"id":"pizza_size","type":"choice","options":["S"]},{"id":"colour","type":"choice","options":["Red"]},
          {"id":"shade","type":"choice","options":["Dark"]},{"id":"tone","when":{"shade":"Dark"}}]},
        {"id":"bookings","title":"Bookings","access":"add"},{"id":"menu","title":"Our Menu","access":"see"},{"id":"staff"}]})"));
    const TableSpec& orders = *spec.table("orders");
    EXPECT_TRUE(choicesMatter(orders, *orders.fieldNamed("status")));
    EXPECT_TRUE(choicesMatter(orders, *orders.fieldNamed("priority")));
    EXPECT_TRUE(choicesMatter(orders, *orders.fieldNamed("pizza_size")));
    EXPECT_FALSE(choicesMatter(orders, *orders.fieldNamed("colour")));
    EXPECT_TRUE(choicesMatter(orders, *orders.fieldNamed("shade")));
    // The reason follows what visitors may do with the table: bookings can be added to, menu can
    // be seen, and staff gives visitors no access, which leaves the manager page.
    EXPECT_EQ(tableNeed(*spec.table("bookings")), "your website needs it to take bookings");
    EXPECT_EQ(tableNeed(*spec.table("menu")), "your website shows it to customers");
    EXPECT_EQ(tableNeed(*spec.table("staff")), "your manager page uses it");
    const Json form = Json::parse(R"({"type":"form","table":"bookings"})");
    EXPECT_EQ(blockLabel(spec, form), "bookings form");
    EXPECT_EQ(blockNeed(spec, form), "the page needs it to take bookings");
    // A block's own title wins over its table and is trimmed before it is put in curly quotes. The
    // form above has no title and is named after its table.
    EXPECT_EQ(blockLabel(spec, Json::parse(R"({"type":"list","table":"menu","title":" Our menu "})")),
              "\u201cOur menu\u201d section");
    // No table gift_cards exists in the spec, so the id itself stands in for a title.
    EXPECT_EQ(blockNeed(spec, Json::parse(R"({"type":"list","table":"gift_cards"})")),
              "the page needs it to show your gift_cards");
    CoreSpec core;
    core.templateId = "cafe";
    core.pages = {"home", "book"};
    // The list comes before the form here, yet the book page below is explained by bookings. The
    // order of the blocks does not decide which reason is given.
    core.blocks = {{"book", {Json::parse(R"({"type":"list","table":"menu"})"), form}}};
    PageSpec home, book, extra;
    home.id = "home";
    book.id = "book";
    extra.id = "extra";
    EXPECT_EQ(pageNeed(spec, book, core), "your website needs it to take bookings");
    EXPECT_EQ(pageNeed(spec, home, core), "it\u2019s your website\u2019s front page");
    // This page is neither the front page nor listed in the core blocks, so it gets the general
    // reason.
    EXPECT_EQ(pageNeed(spec, extra, core), "it\u2019s part of your website\u2019s ready-made structure");
    // A different title does not make a different block, but a different type on the same table
    // does.
    EXPECT_TRUE(same(Json::parse(R"({"type":"form","table":"bookings","title":"x"})"), form));
    EXPECT_FALSE(same(Json::parse(R"({"type":"list","table":"bookings"})"), form));
}

TEST(AppCore, CoreBlocksAndBookingTables) {
    const std::optional<PageSpec> page = PageSpec::fromJson(Json::parse(R"({"id":"p","blocks":[
        {"type":"form","table":"bookings"},{"type":"list","table":"menu"},{"type":"testimonials","table":"bookings"},
        {"type":"hero","title":"Hi"}]})"));
    // Two blocks name the table bookings, the form and the testimonials, but only one block
    // counts. The list uses a table outside the given set and the hero has no table.
    EXPECT_EQ(coreBlocksOf(*page, {"bookings"}).size(), 1u);
    // Each table but two misses one condition. A table needs visitors who may add rows, and both a
    // day and a time. The table orders has these but also carries items with quantities, visits
    // lacks a time, and menu can only be seen. In stays the datetime field supplies the time, and
    // bookings shows that access may also be an object with "add" set to true.
    const Json tables = Json::parse(R"([
        {"id":"orders","access":"add","fields":[{"id":"items","type":"links","qty":true},{"type":"date"},{"type":"time"}]},
        {"id":"bookings","access":{"add":true},"fields":[{"type":"date"},{"type":"time"}]},
        {"id":"visits","access":"add","fields":[{"type":"date"}]},
        {"id":"stays","access":"add","fields":[{"type":"date"},{"type":"datetime"}]},
        {"id":"menu","access":"see","fields":[{"type":"date"},{"type":"time"}]}])");
    std::vector<std::string> ids;
    for (const Json& table : bookingTablesOf(tables))
        ids.push_back(table["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"bookings", "stays"}));
}
