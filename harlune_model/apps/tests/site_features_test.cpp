/*
 * Checks which optional features a template's plan offers and what is left of a plan once some are
 * switched off. The builders make tables and plans as JSON; the first tests take the small
 * recognisers for options, fields, blocks and tables, and siteFeaturesOf is then run on whole
 * plans. The later tests hand a plan and a set of switches to applySwitches, which returns a
 * changed copy with the ids of the dropped tables, while orderTypesFromSwitches tells which order
 * types remain.
 */
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/template_switches.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {

// A links field with a true "qty" is what turns a table that customers can add to into an order
// table; without it the tables built by ordersTable() would not be recognised.
Json basket() {
    return Json::parse(R"({"id":"items","label":"Items","type":"links","link":"menu_items","qty":true})");
}

Json ordersTable(Json options) {
    Json fields = Json::array({basket()});
    // Null options leave the order type field out, which stands for a collection-only shop. The
    // status field then moves from fields[2] to fields[1], where a later test reads it.
    if (!options.is_null())
        fields.push_back(Json{{"id", "type"}, {"label", "How"}, {"type", "choice"}, {"options", options}});
    fields.push_back(Json::parse(
        R"({"id":"status","label":"Status","type":"choice","options":["New","Collected"],"manager_only":true})"));
    return Json{{"id", "orders"}, {"purpose", "Orders"}, {"access", "add"}, {"fields", fields}};
}

// The fixed title matters once a test erases the purpose: the feature's description then takes its
// word "appointments" from here.
Json booking(std::string id, std::string purpose) {
    return Json{{"id", std::move(id)},
                {"title", "Appointments"},
                {"purpose", std::move(purpose)},
                {"access", "add"},
                {"fields", Json::parse(R"([{"id":"day","type":"date"},{"id":"at","type":"time"}])")}};
}

// Pages are empty unless a test passes some, so a feature found through a page block, such as the
// gallery, is not offered by default.
AppTemplate withPlan(Json planTables, Json pages = Json::array()) {
    return AppTemplate{.id = "t",
                       .plan = Json{{"tables", std::move(planTables)}, {"pages", std::move(pages)}}};
}

std::vector<std::string> featureIds(const std::vector<SiteFeature>& features) {
    std::vector<std::string> out;
    for (const SiteFeature& feature : features)
        out.push_back(feature.id);
    return out;
}

} // namespace

TEST(SiteFeatures, OrderTypeOptions) {
    struct Case {
        Json option;
        bool collect, deliver;
    };
    // A collecting word may stand inside the text, but a delivering one must begin it, so "Home
    // delivery" and " Delivery" do not match. Between "pick" and "up" at most one character may
    // stand, counted as a character and not as bytes: an accented letter passes, while two spaces
    // or a line break do not. A number or null is neither kind.
    for (const Case& c :
         {Case{"Collection", true, false}, Case{"Takeaway", true, false}, Case{"Pick up", true, false},
          Case{"Pick-up", true, false}, Case{"pickup", true, false}, Case{"PICK\u00e9UP", true, false},
          Case{"Pick  up", false, false}, Case{"Pick\nup", false, false},
          Case{"I'll collect it", true, false}, Case{"Delivery", false, true},
          Case{"DELIVER to me", false, true}, Case{"Home delivery", false, false},
          Case{" Delivery", false, false}, Case{"Dine-in", false, false}, Case{5, false, false},
          Case{nullptr, false, false}}) {
        EXPECT_EQ(isCollectOption(c.option), c.collect) << c.option.dump();
        EXPECT_EQ(isDeliverOption(c.option), c.deliver) << c.option.dump();
    }
}

TEST(SiteFeatures, OrderTables) {
    struct Case {
        const char* table;
        bool order;
    };
    // The types are strict: access must be the text "add" or an object whose "add" is a boolean
    // true, and "qty" must be a boolean true, so "yes" and "true" as texts fail. The links field
    // may come after other fields. Missing or wrongly shaped fields give false.
    for (const Case& c : {
             Case{R"({"access":"add","fields":[{"type":"links","qty":true}]})", true},
             Case{R"({"access":{"add":true},"fields":[{"type":"text"},{"type":"links","qty":true}]})", true},
             Case{R"({"access":["see","add"],"fields":[{"type":"links","qty":true}]})", false},
             Case{R"({"access":"add","fields":[{"type":"links","link":"services"}]})", false},
             Case{R"({"access":"add","fields":[{"type":"links","qty":"true"}]})", false},
             Case{R"({"access":"see","fields":[{"type":"links","qty":true}]})", false},
             Case{R"({"access":{"add":"yes"},"fields":[{"type":"links","qty":true}]})", false},
             Case{R"({"access":"add","fields":"links"})", false},
             Case{R"({"access":"add"})", false},
             Case{R"([])", false},
         })
        EXPECT_EQ(isOrderTable(Json::parse(c.table)), c.order) << c.table;

    // Two order tables follow a booking table, and the first of them is chosen. The result is a
    // pointer into this array, so the array has to outlive it.
    const Json tables =
        Json::array({booking("bookings", "Tables"), ordersTable(nullptr), ordersTable({"Delivery"})});
    EXPECT_EQ(orderTableOf(tables), &tables[1]);
    EXPECT_EQ(orderTableOf(Json::object()), nullptr);
}

TEST(SiteFeatures, OrderTypeFieldPassesOverStaffFields) {
    const Json restaurant = ordersTable({"Collection", "Delivery", "Dine-in"});
    ASSERT_NE(orderTypeFieldOf(restaurant), nullptr);
    EXPECT_EQ((*orderTypeFieldOf(restaurant))["id"], "type");

    // Collection-only: the status field's "Collected" is not an order type.
    const Json collectOnly = ordersTable(nullptr);
    // Taken alone, the status field does pass, because "Collected" holds a collecting word; the
    // search over the whole table is what skips it as "manager_only". With no field found, the
    // options fall back to just "Collection".
    EXPECT_TRUE(isOrderTypeField(collectOnly["fields"][1]));
    EXPECT_EQ(orderTypeFieldOf(collectOnly), nullptr);
    EXPECT_EQ(orderOptionsOf(collectOnly), std::vector<Json>{"Collection"});
    EXPECT_EQ(orderOptionsOf(restaurant), (std::vector<Json>{"Collection", "Delivery", "Dine-in"}));

    EXPECT_FALSE(isOrderTypeField(Json::parse(R"({"type":"choice","options":["Dine-in","Table"]})")));
    EXPECT_FALSE(isOrderTypeField(Json::parse(R"({"type":"text","options":["Delivery"]})")));
    // One recognised option is enough, and the number beside it is passed over. Options given as a
    // plain text instead of an array do not count.
    EXPECT_TRUE(isOrderTypeField(Json::parse(R"({"type":"choice","options":[1,"Delivery"]})")));
    EXPECT_FALSE(isOrderTypeField(Json::parse(R"({"type":"choice","options":"Delivery"})")));
    // The text and the number among the fields are skipped rather than read as objects, so the
    // result is the third entry.
    const Json strays = Json::parse(R"({"fields":["type",3,{"type":"choice","options":["Pickup"]}]})");
    EXPECT_EQ(orderTypeFieldOf(strays), &strays["fields"][2]);
}

TEST(SiteFeatures, BlockAndTableTests) {
    for (const char* type : {"hero", "text", "features"})
        EXPECT_TRUE(isDecorationBlock(Json{{"type", type}})) << type;
    for (const char* type : {"form", "availability"})
        EXPECT_TRUE(isEntryBlock(Json{{"type", type}})) << type;
    EXPECT_FALSE(isDecorationBlock(Json{{"type", "list"}}));
    EXPECT_FALSE(isEntryBlock(Json{{"type", "stay"}}));
    EXPECT_TRUE(isGalleryBlock(Json{{"type", "gallery"}}));
    EXPECT_TRUE(isReviewsTable(Json{{"id", "reviews"}}));
    EXPECT_FALSE(isReviewsTable(Json{{"id", "review"}}));
    EXPECT_TRUE(isMenuTable(Json{{"id", "menu_items"}}));
    EXPECT_FALSE(isMenuTable(Json{{"id", "dishes"}}));
    // Either the purpose or the id is enough: the word "table" in the purpose, in capitals here,
    // or the id "reservations" even when the purpose is "Dinner".
    EXPECT_TRUE(isTableBookingTable(booking("bookings", "Guests book a TABLE")));
    EXPECT_TRUE(isTableBookingTable(booking("reservations", "Dinner")));
    EXPECT_FALSE(isTableBookingTable(booking("appointments", "Hair appointments")));
}

TEST(SiteFeatures, OfferedForATemplate) {
    const Json restaurantTables = Json::array(
        {Json{{"id", "menu_items"}, {"access", "see"}}, ordersTable({"Collection", "Delivery", "Dine-in"}),
         booking("bookings", "Table reservations"), Json{{"id", "reviews"}, {"access", "see"}}});
    // The gallery's table "x" is not among the plan's tables, yet the gallery is offered: the
    // block alone decides.
    const Json pages =
        Json::parse(R"([{"id":"home","blocks":[{"type":"hero"},{"type":"gallery","table":"x"}]}])");
    const std::vector<SiteFeature> features = siteFeaturesOf(withPlan(restaurantTables, pages), true);
    EXPECT_EQ(featureIds(features),
              (std::vector<std::string>{"collection", "delivery", "drivers_take", "pay_online", "booking",
                                        "reviews", "gallery", "market", "duz"}));
    // These positions follow the id list just checked: [2] is drivers_take, which needs delivery,
    // [3] is pay_online and [4] is booking.
    EXPECT_EQ(features[2].requiredFeature, "delivery");
    EXPECT_FALSE(features[2].defaultOn);
    EXPECT_FALSE(features[3].defaultOn);
    EXPECT_EQ(features[4].title, "Table bookings");
    EXPECT_EQ(
        features.back().description,
        "Your AI answers your calls: it knows your menu, prices and hours, and takes orders and bookings.");
    // With the flag false, one of the nine features is no longer offered.
    EXPECT_EQ(featureIds(siteFeaturesOf(withPlan(restaurantTables, pages), false)).size(), 8u);

    // Bookings of appointments; the title stands in for a missing purpose.
    Json salon = Json::array({booking("appointments", "Hair and Beauty appointments")});
    // The purpose is put in lower case to fit into the sentence. The phone text below names
    // bookings but not orders, since this plan has no order table.
    std::vector<SiteFeature> offered = siteFeaturesOf(withPlan(salon), true);
    EXPECT_EQ(featureIds(offered), (std::vector<std::string>{"booking", "duz"}));
    EXPECT_EQ(offered[0], (SiteFeature{"booking", "Online bookings",
                                       "Customers book on your website: hair and beauty appointments."}));
    EXPECT_EQ(offered[1].description,
              "Your AI answers your calls: it knows your menu, prices and hours and bookings.");
    salon[0].erase("purpose");
    EXPECT_EQ(siteFeaturesOf(withPlan(salon), true)[0].description,
              "Customers book on your website: appointments.");

    // Collection-only food shop: collection is offered, delivery is not.
    EXPECT_EQ(featureIds(siteFeaturesOf(withPlan(Json::array({ordersTable(nullptr)})), true)),
              (std::vector<std::string>{"collection", "pay_online", "duz"}));
    // Delivery and dine-in only: no collection feature.
    EXPECT_EQ(featureIds(siteFeaturesOf(withPlan(Json::array({ordersTable({"Delivery", "Dine-in"})})), true)),
              (std::vector<std::string>{"delivery", "drivers_take", "pay_online", "duz"}));
    // Nothing recognised, and plans of the wrong shape: the phone assistant alone.
    EXPECT_EQ(featureIds(siteFeaturesOf(withPlan(Json::array({"orders", 3})), true)),
              (std::vector<std::string>{"duz"}));
    EXPECT_EQ(featureIds(siteFeaturesOf(AppTemplate{.plan = Json::array()}, true)),
              (std::vector<std::string>{"duz"}));
    EXPECT_EQ(siteFeaturesOf(AppTemplate{}, true).back().description,
              "Your AI answers your calls: it knows your menu, prices and hours.");
}

namespace {

// A restaurant-like plan: order page, booking page, reviews and a gallery.
Json switchPlan(Json orderOptions) {
    const Json tables =
        Json::array({Json{{"id", "menu_items"}, {"access", "see"}}, ordersTable(std::move(orderOptions)),
                     booking("bookings", "Table reservations"), Json{{"id", "reviews"}, {"access", "see"}}});
    // The pages react differently to a lost table: the order page has just a hero beside its form,
    // the book page also has a menu list, and the home and contact pages hold links to those two.
    const Json pages = Json::parse(R"([
        {"id":"home","title":"Home","blocks":[
            {"type":"hero","title":"Hi","text":"Welcome","button":"Order now","link":"order"},
            {"type":"list","table":"menu_items","title":"Popular"},
            {"type":"testimonials","table":"reviews","title":"Said"},
            {"type":"gallery","table":"menu_items","title":"Photos"}]},
        {"id":"order","title":"Order","blocks":[{"type":"hero","title":"Order"},{"type":"form","table":"orders"}]},
        {"id":"book","title":"Book","blocks":[{"type":"hero","title":"Book","button":"Menu","link":"menu"},
            {"type":"form","table":"bookings"},{"type":"availability","table":"bookings"},
            {"type":"list","table":"menu_items"}]},
        {"id":"reviews","title":"Reviews","blocks":[{"type":"hero","title":"Said"},
            {"type":"testimonials","table":"reviews"}]},
        {"id":"contact","title":"Contact","blocks":[{"type":"contact","title":"Find us"},
            {"type":"text","text":"Book ahead","link":"book","button":"Book"}]}])");
    return Json{{"name", "Bella"}, {"tables", tables}, {"pages", pages}};
}

std::vector<std::string> pageIds(const Json& plan) {
    std::vector<std::string> out;
    for (const Json& page : plan["pages"])
        out.push_back(page["id"]);
    return out;
}

} // namespace

TEST(TemplateSwitches, WhatEachSwitchTakesOut) {
    using Ids = std::vector<std::string>;
    // An orderTypes without a value means that the switches do not narrow the order types or that
    // ordering has ended; otherwise it is the comma-separated list of those that remain.
    struct Case {
        Json orderOptions;
        FeatureSwitches switches;
        Ids dropped, pages;
        std::optional<std::string> orderTypes;
    };
    const Json all = Json::array({"Collection", "Delivery", "Dine-in"});
    const Json both = Json::array({"Collection", "Delivery"});
    const Ids everyPage{"home", "order", "book", "reviews", "contact"};
    // With all three options, switching collection and delivery off leaves "Dine-in", so the
    // orders table stays. With only those two options nothing is left, so the table goes and the
    // order page with it, as its hero alone does not keep it.
    for (const Case& c : {
             Case{all, {}, {}, everyPage, std::nullopt},
             Case{all,
                  {{"collection", true}, {"delivery", true}, {"market", false}},
                  {},
                  everyPage,
                  std::nullopt},
             Case{all, {{"collection", false}}, {}, everyPage, "Delivery,Dine-in"},
             Case{all, {{"collection", false}, {"delivery", false}}, {}, everyPage, "Dine-in"},
             Case{both, {{"delivery", false}}, {}, everyPage, "Collection"},
             Case{both,
                  {{"collection", false}, {"delivery", false}},
                  {"orders"},
                  {"home", "book", "reviews", "contact"},
                  std::nullopt},
             // Collection-only orders: switching collection off ends ordering.
             Case{nullptr,
                  {{"collection", false}},
                  {"orders"},
                  {"home", "book", "reviews", "contact"},
                  std::nullopt},
             Case{nullptr, {{"delivery", false}}, {}, everyPage, "Collection"},
             // The booking page keeps a menu list but lost its forms after a page was kept.
             Case{all,
                  {{"booking", false}},
                  {"bookings"},
                  {"home", "order", "reviews", "contact"},
                  std::nullopt},
             Case{all, {{"reviews", false}}, {"reviews"}, {"home", "order", "book", "contact"}, std::nullopt},
             Case{all, {{"gallery", false}, {"pay_online", false}}, {}, everyPage, std::nullopt},
         }) {
        const Json plan = switchPlan(c.orderOptions);
        const Json before = plan;
        const SwitchedPlan switched = applySwitches(plan, c.switches);
        const std::string label = c.orderOptions.dump() + " " + Json(c.switches).dump();
        EXPECT_EQ(switched.dropped, c.dropped) << label;
        EXPECT_EQ(pageIds(switched.plan), c.pages) << label;
        EXPECT_EQ(orderTypesFromSwitches(plan, c.switches), c.orderTypes) << label;
        EXPECT_EQ(plan, before) << label;
        // No block is left over a dropped table.
        for (const Json& page : switched.plan["pages"])
            for (const Json& block : page["blocks"])
                for (const std::string& table : c.dropped)
                    EXPECT_NE(block.value("table", ""), table) << label;
    }
}

TEST(TemplateSwitches, BlocksAndLinks) {
    // "Pick-up" counts as collecting, so the two switches together remove both options and the
    // orders table is dropped.
    const SwitchedPlan noOrders = applySwitches(switchPlan(Json::array({"Pick-up", "Delivery"})),
                                                {{"collection", false}, {"delivery", false}});
    // The hero loses its button to the dropped order page and keeps its texts.
    EXPECT_EQ(noOrders.plan["pages"][0]["blocks"][0],
              Json::parse(R"({"type":"hero","title":"Hi","text":"Welcome"})"));
    EXPECT_EQ(noOrders.plan["pages"][0]["blocks"].size(), 4u);

    // The contact page is last, so back() still finds it after the book page is gone. Its text
    // block pointed to that page and loses both the link and the button.
    const SwitchedPlan noBooking = applySwitches(switchPlan(nullptr), {{"booking", false}});
    EXPECT_EQ(noBooking.plan["pages"].back()["blocks"][1],
              Json::parse(R"({"type":"text","text":"Book ahead"})"));

    const SwitchedPlan noGallery =
        applySwitches(switchPlan(nullptr), {{"gallery", false}, {"reviews", false}});
    // Of the home page's four blocks the testimonials and the gallery go. The menu list stays,
    // because switching the gallery off removes the block and not the menu_items table it showed.
    EXPECT_EQ(noGallery.plan["pages"][0]["blocks"].size(), 2u);
    EXPECT_EQ(noGallery.plan["pages"][0]["blocks"][1]["type"], "list");

    // The first page kept keeps its other blocks even after losing a form.
    Json plan = switchPlan(nullptr);
    // Home and book hold the same two blocks, so only their position sets them apart: the second
    // is dropped although its menu list is left. The "plain" page has no blocks but lost none, so
    // it stays.
    plan["pages"] = Json::parse(R"([{"id":"home","blocks":[{"type":"form","table":"bookings"},
        {"type":"list","table":"menu_items"}]},{"id":"book","blocks":[{"type":"form","table":"bookings"},
        {"type":"list","table":"menu_items"}]},{"id":"plain","blocks":[]}])");
    EXPECT_EQ(pageIds(applySwitches(plan, {{"booking", false}}).plan),
              (std::vector<std::string>{"home", "plain"}));

    // A plan that is not an object gives an empty object, while wrongly shaped tables and pages
    // inside an object come back as they were.
    EXPECT_EQ(applySwitches(Json::array(), {{"booking", false}}).plan, Json::object());
    EXPECT_EQ(applySwitches(Json{{"tables", 3}, {"pages", "x"}}, {{"reviews", false}}).plan,
              (Json{{"tables", 3}, {"pages", "x"}}));
}
