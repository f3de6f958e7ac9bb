/*
 * Checks the text and rules that sit between a model's JSON answers and an AppSpec. One group
 * turns specs, answers and picture notes into prompt text. The checks look at an answer and return
 * either nothing, when it can be used, or a sentence saying what to correct. The remaining tests
 * cover turning an answer into a spec or blocks, collecting features, and reading wishes from a
 * user's words. The exact sentences are compared, so rewording one means changing it here too.
 */
#include "harlune_model/apps/builder_checks.h"
#include "harlune_model/apps/builder_text.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {

AppSpec spec(const char* json) {
    return AppSpec::fromJson(Json::parse(json));
}

// An empty optional means that the answer was accepted, shown as "pass" so that both outcomes can
// be compared as strings.
std::string correction(const std::optional<QString>& text) {
    return text ? text->toStdString() : "pass";
}

// Uses both ways of writing a field: the bare string "name" becomes a text field, and the object
// gives its type itself. The info table has no fields, and the pages have no titles.
const char* const kPizzaRoma = R"({"name":"Pizza Roma","summary":"Orders and bookings",
    "tables":[{"id":"menu","access":"see","purpose":"Dishes","fields":["name",{"id":"price","type":"money"}]},
              {"id":"info","kind":"single","access":"none","purpose":"Shop facts"}],
    "pages":[{"id":"home","purpose":"Welcome"},{"id":"admin","manager":true,"purpose":"Run the shop"}]})";

} // namespace

TEST(BuilderText, PlanTextLines) {
    // Access is put into words, so "see" becomes "Customers can see" and "none" becomes "Manager
    // only". A table without fields gets no "fields:" line, as info shows, and pages are named by
    // id.
    EXPECT_EQ(AppBuilder::planText(spec(kPizzaRoma)), "App: Pizza Roma \u2014 Orders and bookings\n"
                                                      "Tables:\n"
                                                      "- menu (list; Customers can see): Dishes\n"
                                                      "    fields: name:text, price:money\n"
                                                      "- info (one record; Manager only): Shop facts\n"
                                                      "Pages:\n"
                                                      "- home: Welcome\n"
                                                      "- admin (manager only): Run the shop\n");
    const AppSpec orders =
        spec(R"({"tables":[{"id":"menu","access":"see"},{"id":"orders","access":"add","fields":[
        {"id":"status","type":"choice","options":["New","Confirmed","Done"],"manager_only":true},
        {"id":"items","type":"links","link":"menu"}]}]})");
    // Choices follow the type in brackets, separated by bars, and the manager mark comes last. A
    // link field instead names its target table after an arrow.
    EXPECT_EQ(AppBuilder::fieldText(orders.tables[1].fields[0]),
              "status:choice[New|Confirmed|Done](manager only)");
    EXPECT_EQ(AppBuilder::fieldText(orders.tables[1].fields[1]), "items:links\u2192menu");
}

TEST(BuilderText, AnswersAndPictures) {
    // The second answer is only a space and counts as unanswered, so its question is left out too
    // and no separator remains behind the first pair.
    EXPECT_EQ(AppBuilder::answeredText({{"Open when?", "9-5"}, {"Parking?", " "}}), "Q: Open when?\nA: 9-5");
    PictureNotes logo;
    logo.kind = "logo";
    // The heading and its line breaks come with the list; without pictures the result is an empty
    // string, not a heading over nothing.
    EXPECT_EQ(AppBuilder::picturesText({logo}), "\nFrom the user's pictures:\n- Picture (logo)\n");
    EXPECT_EQ(AppBuilder::picturesText({}), "");
}

TEST(BuilderChecks, Corrections) {
    // The orders table can be added to and a page is about ordering, which together make a form
    // necessary on that page. The about page gives the contrast: the same blocks pass there.
    const AppSpec shop = spec(R"({"tables":[{"id":"orders","access":"add"},{"id":"menu","access":"see"}],
        "pages":[{"id":"order","title":"Order online"},{"id":"about","title":"About us"}]})");
    const Json noForm = Json::parse(R"({"blocks":[{"type":"hero","title":"Hi"}]})");
    EXPECT_EQ(correction(AppBuilder::pageCheck(shop, *shop.page("order"), noForm)),
              R"(Customers order on this page: add {"type":"form","table":"orders",...}.)");
    // The block names the table "order" although its id is "orders", and the check still accepts
    // it as the form for orders.
    EXPECT_EQ(correction(AppBuilder::pageCheck(
                  shop, *shop.page("order"), Json::parse(R"({"blocks":[{"type":"form","table":"order"}]})"))),
              "pass");
    EXPECT_EQ(correction(AppBuilder::pageCheck(shop, *shop.page("about"), noForm)), "pass");
    // The list is not empty, but its one block has an unknown type, so no usable block is left and
    // the answer is refused. The fields check below works the same way, counting only fields that
    // have an id.
    EXPECT_EQ(correction(AppBuilder::checkBlocks(Json::parse(R"({"blocks":[{"type":"unknown"}]})"))),
              R"(Give a "blocks" list with at least one block.)");
    EXPECT_EQ(correction(AppBuilder::fieldsCheck(Json::parse(R"({"fields":[{"type":"text"}]})"))),
              R"(Give a "fields" list with at least one field that has an "id".)");
    EXPECT_EQ(correction(AppBuilder::fieldsListCheck(Json::parse(R"({"fields":[]})"))),
              R"(Give the "fields" list.)");
    // The kind is right here, but "table" holds a plain string, which is not enough for an added
    // table.
    EXPECT_EQ(correction(AppBuilder::addCheck(Json::parse(R"({"kind":"table","table":"x"})"))),
              R"(Use "kind":"table" with "table", or "kind":"page" with "page".)");
    EXPECT_EQ(correction(AppBuilder::partCheck(shop, Json::parse(R"({"kind":"colour"})"))),
              R"("kind" must be look, site, table, page or add.)");
    // The correction lists the ids that exist, in the order of the spec. The page target "About"
    // below is accepted although the id is written in lower case.
    EXPECT_EQ(correction(AppBuilder::partCheck(shop, Json::parse(R"({"kind":"table","target":"dishes"})"))),
              R"(Give "target": one of orders, menu.)");
    EXPECT_EQ(correction(AppBuilder::partCheck(shop, Json::parse(R"({"kind":"page","target":"About"})"))),
              "pass");
    EXPECT_EQ(correction(AppBuilder::rowsCheck(Json::parse(R"({"rows":{}})"))),
              R"(Give "rows": a list with one object per item.)");
    EXPECT_EQ(correction(AppBuilder::exampleRowsCheck(Json::parse(R"({"rows":[1]})"))),
              R"(Give a "rows" list of objects.)");
    EXPECT_EQ(
        correction(AppBuilder::questionsCheck(Json::object())),
        R"(Give "features" (a list of strings) and "questions" (a list of objects with "q", "options" and "multi").)");
    // A text of spaces alone counts as not written.
    EXPECT_EQ(correction(AppBuilder::aboutCheck(Json::parse(R"({"about":"  "})"))), R"(Write "about".)");
}

TEST(BuilderChecks, PlanCheck) {
    // The entries are plain numbers because only the count matters: 8 pages exceed the limit of 7.
    // With the second argument false, pages are neither limited nor required, and the same answer
    // passes.
    Json eightPages = Json::parse(R"({"tables":["menu"],"pages":[1,2,3,4,5,6,7,8]})");
    EXPECT_EQ(correction(AppBuilder::checkPlan(eightPages, true, "a cafe")),
              "Use at most 7 pages: put small things (questions and answers, reviews, tips) on other pages "
              "as sections.");
    EXPECT_EQ(correction(AppBuilder::checkPlan(eightPages, false, "a cafe")), "pass");
    EXPECT_EQ(correction(AppBuilder::checkPlan(Json::parse(R"({"tables":["menu"]})"), false, "a cafe")),
              "pass");
    EXPECT_EQ(correction(AppBuilder::checkPlan(Json::parse(R"({"tables":[]})"), false, "")),
              R"(Add a "tables" list with at least one table.)");
    EXPECT_EQ(correction(AppBuilder::checkPlan(Json::parse(R"({"tables":["menu"]})"), true, "")),
              R"(Add a "pages" list with at least one page.)");
    // Customers can only see this menu, so nothing in the plan could save a booking. The request
    // "people book a table" therefore brings a correction, while "a menu for my cafe" asks for
    // nothing to be saved and passes.
    const Json menuOnly = Json::parse(R"({"tables":[{"id":"menu","access":"see"}],"pages":["home"]})");
    EXPECT_EQ(
        correction(AppBuilder::checkPlan(menuOnly, true, "people book a table")),
        R"(Customers book: add a list table with "access":"add" that saves each one (for example "orders" or "bookings").)");
    EXPECT_EQ(correction(AppBuilder::checkPlan(menuOnly, true, "a menu for my cafe")), "pass");
}

TEST(BuilderText, PlanToSpecTakesTheLookOfPictures) {
    PictureNotes site;
    site.kind = "website";
    site.dark = true;
    PictureNotes logo;
    logo.kind = "logo";
    logo.accent = "#AA3300";
    // The theme in this answer is there to be ignored: neither result below keeps #000000.
    const Json answer = Json::parse(
        R"({"name":"Cafe","tagline":"Hello","tables":["menu"],"pages":["home"],"theme":"#000000"})");
    // A dark website picture outweighs the "classic" style passed in and selects midnight. It has
    // no accent, so the theme stays empty.
    const AppSpec dark = AppBuilder::planSpec(answer, Features{}, {site}, "classic");
    EXPECT_EQ(*dark.siteValue("style"), "midnight");
    EXPECT_EQ(*dark.siteValue("tagline"), "Hello");
    EXPECT_EQ(dark.theme, "");
    // A logo gives its accent as the theme but leaves the style as passed in. The first feature is
    // off here, which empties the pages although the answer lists one.
    const AppSpec logoLook = AppBuilder::planSpec(answer, Features{false, true}, {logo}, "classic");
    EXPECT_EQ(*logoLook.siteValue("style"), "classic");
    EXPECT_EQ(logoLook.theme, "#AA3300");
    EXPECT_TRUE(logoLook.pages.empty());
}

TEST(BuilderText, FeatureList) {
    std::vector<std::string> features;
    // Entries that differ only in case count as the same, and the first spelling is kept. With the
    // last argument true the comparison is wider: "Customer reviews and ratings" is dropped
    // because "Reviews page" is already listed, while "Table reservations" shares no word with the
    // list and goes in. A single letter is refused, and 100 letters are cut to 80.
    AppBuilder::add(features, "Online booking");
    AppBuilder::add(features, "online booking");
    AppBuilder::add(features, "Reviews page");
    AppBuilder::add(features, "Table reservations", true);
    AppBuilder::add(features, "Customer reviews and ratings", true);
    AppBuilder::add(features, "x");
    AppBuilder::add(features, std::string(100, 'f'));
    EXPECT_EQ(features, (std::vector<std::string>{"Online booking", "Reviews page", "Table reservations",
                                                  std::string(80, 'f')}));
    // Different words lead to one idea, as "gift cards" gives vouchers and "blog" gives news. The
    // result does not follow the sentence, where gift cards come before the blog.
    EXPECT_EQ(AppBuilder::ideas("Our menu, gift cards and a blog"),
              (std::vector<std::string>{"menu", "news", "vouchers"}));
    // Only the first family of each font list is taken, without its quotes and outer spaces;
    // fallbacks such as serif are left out.
    EXPECT_EQ(AppBuilder::fontFamilies("\"Playfair Display\", serif", " Inter ,sans-serif"),
              (std::vector<std::string>{"Playfair Display", "Inter"}));
}

TEST(BuilderText, PagesAndBlockTables) {
    const AppSpec shop =
        spec(R"({"tables":[{"id":"menu","access":"see","fields":[{"id":"photo","type":"image"}]},
        {"id":"orders","access":"add"}],"pages":[{"id":"home","title":"Home"},{"id":"menu","title":"Menu"}]})");
    // Only the first of three entries survives: the form names a table the spec does not have, and
    // 7 is not a block. The kept one is normalised on the way, from "cards" to "list" with search
    // switched on.
    const std::vector<Block> blocks = AppBuilder::pageBlocks(
        shop, "home", Json::parse(R"([{"type":"cards","table":"menu"},{"type":"form","table":"secret"},7])"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].map.dump(), R"({"type":"list","table":"menu","search":true})");
    // Access decides the pairing: menu can be seen and gets a list, orders can be added to and
    // gets a form. The menu appears again as a gallery because it has an image field.
    EXPECT_EQ(AppBuilder::blockTables(shop), (std::vector<std::pair<std::string, std::string>>{
                                                 {"list", "menu"}, {"form", "orders"}, {"gallery", "menu"}}));
    EXPECT_TRUE(AppBuilder::wantsNewPage(shop, "Please add a page for our team"));
    // Naming a page that exists is a wish to change it. In the next line "Add" and "page" stand in
    // separate sentences, so they do not form a request for a new page either.
    EXPECT_FALSE(AppBuilder::wantsNewPage(shop, "Make the menu page brighter"));
    EXPECT_FALSE(AppBuilder::wantsNewPage(shop, "Add photos. The page is fine"));
}
