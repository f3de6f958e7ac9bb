/*
 * Pins the exact Json written by the builders for fields, tables, blocks and pages, then by the
 * records that hold a template, and last by the ready-made pieces that several templates share.
 * Most expected values are parsed from literal text, so a changed key, default or wording shows up
 * as a difference. The tests keep no state between them and can run in any order.
 */
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_pieces.h"

#include <gtest/gtest.h>

using namespace harlune;

// Json of ordered maps compares key order too, so these checks pin the written order of every map.

TEST(TemplateBuilders, FieldWritesFlagsOnlyWhenSetInFixedOrder) {
    // An option that is not set leaves no key at all, rather than false or null.
    EXPECT_EQ(specField("name", "Your name", "text"),
              Json::parse(R"({"id":"name","label":"Your name","type":"text"})"));
    // The inner braces make an array even for a single value, so "type" holds ["Delivery"] and not
    // the bare string.
    EXPECT_EQ(
        specField("address", "Address", "text", {.when = Json{{"type", {"Delivery"}}}}),
        Json::parse(R"({"id":"address","label":"Address","type":"text","when":{"type":["Delivery"]}})"));
    // Two options are written under other names: req becomes "required" and manager becomes
    // "manager_only".
    const Json all = specField("items", "Items", "links",
                               {.req = true,
                                .options = {"A", "B"},
                                .link = "menu",
                                .qty = true,
                                .manager = true,
                                .when = Json{{"type", {"Delivery", "Collection"}}}});
    EXPECT_EQ(all, Json::parse(R"({"id":"items","label":"Items","type":"links","required":true,
        "options":["A","B"],"link":"menu","qty":true,"manager_only":true,
        "when":{"type":["Delivery","Collection"]}})"));
}

TEST(TemplateBuilders, TableAndBlocks) {
    const Json fields = Json::array({specField("opens", "Opens", "time")});
    // Without the last argument the kind is "list"; passing true, as below, makes it "single".
    EXPECT_EQ(specTable("menu", "Menu", "Dishes", "see", fields),
              Json::parse(R"({"id":"menu","title":"Menu","purpose":"Dishes","kind":"list","access":"see",
                  "fields":[{"id":"opens","label":"Opens","type":"time"}]})"));
    EXPECT_EQ(specTable("settings", "Settings", "One row", "manager", Json::array(), true)["kind"], "single");

    EXPECT_EQ(heroBlock("Hi", "Welcome"), Json::parse(R"({"type":"hero","title":"Hi","text":"Welcome"})"));
    EXPECT_EQ(heroBlock("Hi", "Welcome", {.button = "Book", .link = "book"}),
              Json::parse(R"({"type":"hero","title":"Hi","text":"Welcome","button":"Book","link":"book"})"));
    // button and link are written independently, so a link without a button is kept by itself.
    EXPECT_EQ(heroBlock("Hi", "Welcome", {.link = "menu"}),
              Json::parse(R"({"type":"hero","title":"Hi","text":"Welcome","link":"menu"})"));
    // The lines become one text, joined by a newline with none after the last.
    EXPECT_EQ(featuresBlock("Why us", {"Fresh: daily.", "Local: always."}),
              Json::parse(R"({"type":"features","title":"Why us","text":"Fresh: daily.\nLocal: always."})"));
    // With no lines the text key is still written, as an empty string.
    EXPECT_EQ(featuresBlock("Empty", {})["text"], "");
    EXPECT_EQ(listBlock("menu", "Our menu"),
              Json::parse(R"({"type":"list","table":"menu","title":"Our menu","search":true})"));
    // Unlike the flags of a field, search is written even when it is false.
    EXPECT_EQ(listBlock("menu", "Our menu", false)["search"], false);
    EXPECT_EQ(formBlock("orders", "Order", "Send", "Thanks!"),
              Json::parse(
                  R"({"type":"form","table":"orders","title":"Order","submit":"Send","thanks":"Thanks!"})"));
    // The table id is fixed, so a plan that uses this block needs a table called "opening_hours".
    EXPECT_EQ(hoursBlock("When"), Json::parse(R"({"type":"info","table":"opening_hours","title":"When"})"));
    EXPECT_EQ(textBlock("## FAQ"), Json::parse(R"({"type":"text","text":"## FAQ"})"));
    EXPECT_EQ(page("home", "Home", Json::array()),
              Json::parse(R"({"id":"home","title":"Home","blocks":[]})"));
}

TEST(TemplateBuilders, RecordsWriteTheirFieldsInOrder) {
    // The initializers have to follow the order of declaration, kind before hint, while toJson
    // writes hint before kind.
    SetupQuestion question{.question = "How many tables?", .kind = "count", .hint = "e.g. 10"};
    // An unset table is written as null, but an unset field is written as "name", and prefix and
    // answer as empty strings.
    EXPECT_EQ(question.toJson(),
              Json::parse(R"({"question":"How many tables?","hint":"e.g. 10","kind":"count",
        "table":null,"field":"name","prefix":"","answer":""})"));
    question.table = "dining_tables";
    EXPECT_EQ(question.toJson()["table"], "dining_tables");

    const AppTemplate made{.id = "x",
                           .name = "X shop",
                           .summary = "Sells x.",
                           .setup = {question},
                           .plan = Json{{"name", "X"}},
                           .example = Json{{"reviews", Json::array()}}};
    const Json json = made.toJson();
    std::vector<std::string> keys;
    // Walks the keys in their written order, so a moved key fails as surely as a missing one.
    for (const auto& item : json.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "summary", "setup", "plan", "example"}));
    EXPECT_EQ(json["setup"][0]["table"], "dining_tables");
    // An unknown id gives null rather than an exception, so callers have to test the result before
    // using it.
    EXPECT_EQ(templateById("no_such_template"), nullptr);
}

TEST(TemplatePieces, ContactPage) {
    // With no options given, the page gets its standard hero title, the hours block and the list
    // of closed days, whose search is off.
    EXPECT_EQ(contactPage("By the station."), Json::parse(R"({"id":"contact","title":"Contact","blocks":[
        {"type":"hero","title":"Come and see us","text":"By the station."},
        {"type":"contact","title":"Contact & directions"},
        {"type":"info","table":"opening_hours","title":"Opening hours"},
        {"type":"list","table":"closures","title":"Days we are closed","search":false}]})"));
    // Turning off hours and closed removes one block each, and the blocks in more follow the
    // contact block: hero, contact and two texts make four.
    const Json bare =
        contactPage("Ring first.", {.hero = "Talk to us",
                                    .hours = false,
                                    .closed = false,
                                    .more = Json::array({textBlock("## FAQ"), textBlock("more")})});
    // Fatal, because the checks below index up to block 3.
    ASSERT_EQ(bare["blocks"].size(), 4u);
    EXPECT_EQ(bare["blocks"][0], heroBlock("Talk to us", "Ring first."));
    EXPECT_EQ(bare["blocks"][1]["type"], "contact");
    EXPECT_EQ(bare["blocks"][2], textBlock("## FAQ"));
    EXPECT_EQ(bare["blocks"][3], textBlock("more"));
}

TEST(TemplatePieces, SharedTables) {
    const Json closed = closedDaysTable();
    EXPECT_EQ(closed["id"], "closures");
    EXPECT_EQ(closed["title"], "Closed days");
    EXPECT_EQ(closed["purpose"], "Days we are closed (holidays): no bookings then");
    EXPECT_EQ(closed["access"], "see");
    EXPECT_EQ(closed["fields"][0], specField("reason", "Closed for", "text", {.req = true}));
    // A new title alone leaves the standard purpose in place; only a second argument, as for the
    // hotel, replaces it.
    EXPECT_EQ(closedDaysTable("Term breaks")["purpose"], closed["purpose"]);
    const Json hotel = closedDaysTable("Closed dates", "No stays then");
    EXPECT_EQ(hotel["title"], "Closed dates");
    EXPECT_EQ(hotel["purpose"], "No stays then");

    // The argument is set into the middle of the purpose sentence, so it has to read well between
    // "What" and "say".
    EXPECT_EQ(reviewsTable("parents and students")["purpose"],
              "What parents and students say (you choose which to show)");
    EXPECT_EQ(vouchersTable("Gifts")["access"], "add");
    // The apostrophe is the typographic one, U+2019; a plain one would not compare equal.
    EXPECT_EQ(vouchersTable("Gifts")["fields"][3]["label"], "Who it\u2019s for");
    const Json addresses = addressesTable();
    EXPECT_EQ(addresses["access"], "manager");
    // The index pins the place of the field in the table as well as its content.
    EXPECT_EQ(addresses["fields"][5], specField("lat", "Latitude", "number", {.manager = true}));

    EXPECT_EQ(openingHoursTable()["kind"], "single");
    EXPECT_EQ(openingHoursTable()["fields"].size(), 3u);
    // Built once: every template holds the same map.
    EXPECT_EQ(&openingHoursTable(), &openingHoursTable());
    EXPECT_EQ(platformField()["options"],
              Json::parse(R"(["Website","Phone","Brenvik","Deliveroo","Just Eat","Uber Eats","Other"])"));
    EXPECT_EQ(platformField()["manager_only"], true);
    // Relies on the field with the stages being the last one of the table; "Collected" is its
    // fourth option.
    EXPECT_EQ(cakeOrdersTable()["fields"].back()["options"][3], "Collected");
}
