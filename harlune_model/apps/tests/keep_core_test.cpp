/*
 * Edits a small café app and checks what keepCore puts back, the exact notes it makes and what it
 * leaves as it came. The fixture installs a template source with the café plan and builds live, an
 * app with its own name and a core taken from that template. changed() turns an edit of live's
 * JSON into an incoming layout, which goes to keepCore together with live. Other tests cover how a
 * core is built from a template or guessed from an app's tables, and how keepFields carries field
 * ids over. The template source outlives a test, so whoever sets it puts the usual one back at the
 * end.
 */
#include "harlune_model/apps/app_core.h"
#include "harlune_model/apps/core/keep_core.h"

#include <gtest/gtest.h>

#include <functional>

using namespace harlune;

namespace keep_core_test {

// A small café template: a menu customers see, orders and reviews they add, staff only the manager sees.
const char* const cafePlan = R"({"name":"Corner Cafe","tables":[
  {"id":"menu","title":"Menu","access":"see","fields":[
    {"id":"name","label":"Dish","type":"text","required":true},
    {"id":"price","label":"Price","type":"money"},
    {"id":"size","label":"Size","type":"choice","options":["Small","Large"]},
    {"id":"course","label":"Course","type":"choice","options":["Starter","Main"]}]},
  {"id":"orders","title":"Orders","access":"add","fields":[
    {"id":"customer","label":"Your name","type":"text","required":true},
    {"id":"phone","label":"Phone","type":"phone","required":true},
    {"id":"items","label":"Items","type":"links","link":"menu","qty":true},
    {"id":"kind","label":"Order type","type":"choice","options":["Collection","Delivery"]},
    {"id":"address","label":"Address","type":"text","when":{"kind":["Delivery"]}},
    {"id":"status","label":"Status","type":"choice","options":["New","Ready"],"manager_only":true}]},
  {"id":"reviews","title":"Reviews","access":["see","add"],"fields":[
    {"id":"name","label":"Name","type":"text","required":true},
    {"id":"review","label":"Review","type":"longtext","required":true}]},
  {"id":"staff","title":"Staff","access":[],"fields":[{"id":"name","label":"Name","type":"text"}]}],
 "pages":[
  {"id":"home","title":"Corner Cafe","blocks":[{"type":"hero","title":"Welcome to Corner Cafe","link":"order"},
    {"type":"list","table":"menu","title":"Menu"}]},
  {"id":"menu","title":"Menu","blocks":[{"type":"list","table":"menu","title":"Our menu","fields":["name","price"]}]},
  {"id":"order","title":"Order","blocks":[{"type":"text","text":"Order from Corner Cafe"},
    {"type":"form","table":"orders","title":"Order now"},{"type":"gallery","images":["https://x.example/a.jpg"]}]},
  {"id":"reviews","title":"Reviews","blocks":[{"type":"list","table":"reviews"},{"type":"form","table":"reviews"}]},
  {"id":"admin","title":"Admin","manager":true,"blocks":[{"type":"list","table":"staff"}]}]})";

AppTemplate templateOf(std::string id, const Json& plan) {
    return AppTemplate{.id = std::move(id), .name = plan.value("name", ""), .plan = plan};
}

// Tables with the given ids and nothing in them but a name; "+" in front makes a list customers add to.
Json tablesPlan(std::string name, const std::vector<std::string>& ids) {
    // For example "+orders" gives a table with the id orders and access "add", and "menu" gives
    // one with access "see". The ids must not be empty, as front() needs a character.
    Json tables = Json::array();
    for (const std::string& id : ids) {
        const bool add = id.front() == '+';
        tables.push_back({{"id", add ? id.substr(1) : id},
                          {"access", add ? "add" : "see"},
                          {"fields", Json::array({{{"id", "name"}, {"type", "text"}}})}});
    }
    // The plan has no pages, so tests using it rest on the tables alone.
    return {{"name", std::move(name)}, {"tables", std::move(tables)}};
}

// The live app is built from the same plan as the template but has another name, so text that
// comes back from the template can be told apart by the name in it.
class KeepCore : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before CoreSpec::of below, which finds "cafe" through this source and gives no
        // core for an unknown id.
        setTemplateSource([] { return std::vector<AppTemplate>{templateOf("cafe", Json::parse(cafePlan))}; });
        live = AppSpec::fromJson(Json::parse(cafePlan));
        // The double quotes matter where the name replaces the template's own inside a text:
        // PartsTheLiveAppLostComeFromTheTemplate expects them there as single quotes.
        live.name = "Joe's \"Cafe\"";
        // Taken while the app is still whole, so the core names the café's protected tables,
        // fields, pages and blocks in full.
        live.core = CoreSpec::of("cafe", live);
    }
    void TearDown() override {
        // Without this, tests run later in the same program would look up their templates in the
        // café source.
        setTemplateSource([] { return appTemplates(); });
    }

    // The live app as JSON, changed by the edit and read back as an incoming layout would be.
    AppSpec changed(const std::function<void(Json&)>& edit) const {
        // The edit works on a copy, so live stays the state from before the change.
        Json json = live.toJson();
        edit(json);
        // Reading tidies the layout too: a list or form whose table is gone is dropped with it.
        // That is why one edit can lead to several notes in the cases below.
        return AppSpec::fromJson(json);
    }

    // The app as it is before the change, the first argument of keepCore. A test may alter it,
    // since gtest builds a new fixture for the next one.
    AppSpec live;
};

// Returns a reference into the layout so that edits can assign to it. It is good until the table
// list grows or shrinks. An unknown id throws, so a mistyped edit fails its test instead of
// changing nothing.
Json& tableIn(Json& spec, const std::string& id) {
    for (Json& table : spec["tables"])
        if (table["id"] == id)
            return table;
    throw std::runtime_error("no table " + id);
}

Json& fieldIn(Json& spec, const std::string& table, const std::string& id) {
    for (Json& field : tableIn(spec, table)["fields"])
        if (field["id"] == id)
            return field;
    throw std::runtime_error("no field " + id);
}

Json& pageIn(Json& spec, const std::string& id) {
    for (Json& page : spec["pages"])
        if (page["id"] == id)
            return page;
    throw std::runtime_error("no page " + id);
}

// Removes the first entry with the id. Throws when there is none, so a case can't pass because its
// edit did nothing.
void eraseId(Json& list, const std::string& id) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["id"] == id) {
            // Erasing from the array invalidates the iterator, so the loop must end here.
            list.erase(it);
            return;
        }
    throw std::runtime_error("nothing with id " + id);
}

// Works for tables, fields and pages alike, as they have an id. The order is kept, so comparing
// the result checks places as well as presence.
std::vector<std::string> idsOf(const auto& items) {
    std::vector<std::string> ids;
    for (const auto& item : items)
        ids.push_back(item.id);
    return ids;
}

std::vector<std::string> typesOn(const PageSpec& page) {
    std::vector<std::string> types;
    for (const Block& block : page.blocks)
        types.push_back(block.type());
    return types;
}

// One edit of the live layout with what keepCore must make of it. The check is for details the
// notes don't show and does nothing unless a case sets it.
struct Case {
    std::string name;
    std::function<void(Json&)> edit;
    // Compared as a whole, so number, order and wording count. An empty list asks for more: the
    // result must then equal the incoming layout in everything but the core.
    std::vector<std::string> notes;
    std::function<void(const AppSpec&)> check = [](const AppSpec&) {};
};

// A table of cases, run one by one in the loop at the end. The notes come in the layout's order,
// tables with their fields first and then pages with their blocks, whatever order the edit worked
// in.
TEST_F(KeepCore, PutsBackWhatTheChangeDroppedWithOneNoteEach) {
    const std::vector<Case> cases{
        {"orders table dropped",
         [](Json& s) { eraseId(s["tables"], "orders"); },
         {"Kept \u201cOrders\u201d: your website needs it to take orders.",
          "Kept the \u201cOrder now\u201d section on the \u201cOrder\u201d page: the page needs it to take "
          "orders."},
         [](const AppSpec& s) {
             // The table returns to its old place between menu and reviews, not to the end.
             EXPECT_EQ(idsOf(s.tables), (std::vector<std::string>{"menu", "orders", "reviews", "staff"}));
             // The form went when the incoming layout was read without its table, and comes back
             // between the text and the gallery.
             EXPECT_EQ(typesOn(*s.page("order")), (std::vector<std::string>{"text", "form", "gallery"}));
         }},
        {"menu table dropped: customers only see it",
         [](Json& s) { eraseId(s["tables"], "menu"); },
         // Without the menu the order's items could link to nothing; the front page's menu is no core block.
         {"Kept \u201cMenu\u201d: your website shows it to customers.",
          "Kept \u201cItems\u201d in Orders as it works now: the website and Duz rely on it.",
          "Kept the \u201cOur menu\u201d section on the \u201cMenu\u201d page: the page needs it to show "
          "your menu."},
         [](const AppSpec& s) {
             // The items field itself was still there. It needed repair because its target had
             // gone, so the table has to be back for the link to hold.
             EXPECT_EQ(s.table("orders")->fieldNamed("items")->link, "menu");
             EXPECT_EQ(typesOn(*s.page("home")), std::vector<std::string>{"hero"});
         }},
        {"staff table dropped: only the manager uses it",
         [](Json& s) { eraseId(s["tables"], "staff"); },
         {"Kept \u201cStaff\u201d: your manager page uses it."}},
        {"core field dropped comes back at its place",
         [](Json& s) { eraseId(tableIn(s, "orders")["fields"], "phone"); },
         {"Kept \u201cPhone\u201d in Orders: the website and Duz rely on it."},
         [](const AppSpec& s) {
             EXPECT_EQ(idsOf(s.table("orders")->fields),
                       (std::vector<std::string>{"customer", "phone", "items", "kind", "address", "status"}));
         }},
        {"new label of a core field survives",
         [](Json& s) {
             // With no notes expected, the loop compares the whole result with the incoming
             // layout, so the new table title is covered along with the label.
             fieldIn(s, "orders", "customer")["label"] = "Name";
             tableIn(s, "orders")["title"] = "Pickups";
         },
         {},
         [](const AppSpec& s) { EXPECT_EQ(s.table("orders")->fields[0].label, "Name"); }},
        {"changed type goes back with the new label",
         [](Json& s) {
             // Replaces the whole field, so label and type change in one step. The note names the
             // field by its new label, Cost.
             fieldIn(s, "menu", "price") = {{"id", "price"}, {"label", "Cost"}, {"type", "number"}};
         },
         {"Kept \u201cCost\u201d in Menu as it works now: the website and Duz rely on it."},
         [](const AppSpec& s) {
             const FieldSpec& price = *s.table("menu")->fieldNamed("price");
             EXPECT_EQ(price.type, "money");
             EXPECT_EQ(price.label, "Cost");
         }},
        {"changed link, qty, manager flag and show-when go back",
         [](Json& s) {
             // The customer field is edited last here but comes first in the notes, because they
             // follow the order of the table's fields.
             fieldIn(s, "orders", "items")["qty"] = false;
             fieldIn(s, "orders", "address")["when"] = {{"kind", {"Collection"}}};
             fieldIn(s, "orders", "customer")["manager_only"] = true;
         },
         {"Kept \u201cYour name\u201d in Orders as it works now: the website and Duz rely on it.",
          "Kept \u201cItems\u201d in Orders as it works now: the website and Duz rely on it.",
          "Kept \u201cAddress\u201d in Orders as it works now: the website and Duz rely on it."},
         [](const AppSpec& s) {
             const TableSpec& orders = *s.table("orders");
             EXPECT_TRUE(orders.fieldNamed("items")->qty);
             EXPECT_FALSE(orders.fieldNamed("customer")->managerOnly);
             EXPECT_EQ(orders.fieldNamed("address")->when->values, std::vector<std::string>{"Delivery"});
         }},
        {"required core field made optional",
         [](Json& s) {
             // The label changes in the same step to show that the two are treated apart: the flag
             // goes back, while Mobile stays and is the name in the note.
             fieldIn(s, "orders", "phone")["required"] = false;
             fieldIn(s, "orders", "phone")["label"] = "Mobile";
         },
         {"\u201cMobile\u201d stays required in Orders: orders can\u2019t go through without it."},
         [](const AppSpec& s) { EXPECT_TRUE(s.table("orders")->fieldNamed("phone")->required); }},
        {"optional core field made required stays required without a note",
         [](Json& s) { fieldIn(s, "menu", "price")["required"] = true; },
         {},
         [](const AppSpec& s) { EXPECT_TRUE(s.table("menu")->fieldNamed("price")->required); }},
        {"new required question on a table customers add to",
         [](Json& s) {
             tableIn(s, "orders")["fields"].push_back(
                 {{"id", "allergies"}, {"label", "Allergies"}, {"type", "text"}, {"required", true}});
             // A manager-only field may stay required on the same table, since it is no question
             // put to customers.
             tableIn(s, "orders")["fields"].push_back({{"id", "till"},
                                                       {"label", "Till"},
                                                       {"type", "text"},
                                                       {"required", true},
                                                       {"manager_only", true}});
             // Customers see the menu but don't add to it, so a required field there can't stop an
             // entry of theirs.
             tableIn(s, "menu")["fields"].push_back(
                 {{"id", "chef"}, {"label", "Chef"}, {"type", "text"}, {"required", true}});
         },
         {"Added \u201cAllergies\u201d to Orders as an optional question: a required new one would stop "
          "orders "
          "that come in without it."},
         [](const AppSpec& s) {
             EXPECT_FALSE(s.table("orders")->fieldNamed("allergies")->required);
             EXPECT_TRUE(s.table("orders")->fieldNamed("till")->required);
             EXPECT_TRUE(s.table("menu")->fieldNamed("chef")->required);
         }},
        {"choices of status, size and a field others show by come back",
         [](Json& s) {
             fieldIn(s, "orders", "status")["options"] = {"Open", "Done"};
             // No old choice is lost here, yet the list goes back, because the address field is
             // shown by the value of this one.
             fieldIn(s, "orders", "kind")["options"] = {"Collection", "Delivery", "Dine in"};
             fieldIn(s, "menu", "size")["options"] = {"Regular"};
             // No other field is shown by the course, so its new choices stand and get no note.
             fieldIn(s, "menu", "course")["options"] = {"Breakfast", "Lunch"};
         },
         {"Kept the choices of \u201cSize\u201d in Menu (Small, Large): the website and Duz rely on them.",
          "Kept the choices of \u201cOrder type\u201d in Orders (Collection, Delivery): the website and Duz "
          "rely "
          "on them.",
          "Kept the choices of \u201cStatus\u201d in Orders (New, Ready): the website and Duz rely on them."},
         [](const AppSpec& s) {
             EXPECT_EQ(s.table("menu")->fieldNamed("course")->options,
                       (std::vector<std::string>{"Breakfast", "Lunch"}));
             EXPECT_EQ(s.table("orders")->fieldNamed("status")->options,
                       (std::vector<std::string>{"New", "Ready"}));
         }},
        {"who can use a table",
         [](Json& s) { tableIn(s, "reviews")["access"] = "see"; },
         // Customers could no longer add, so the reviews form was left out too.
         {"Kept who can use \u201cReviews\u201d as it was: your website needs it to take reviews.",
          "Kept the reviews form on the \u201cReviews\u201d page: the page needs it to take reviews."},
         [](const AppSpec& s) { EXPECT_TRUE(s.table("reviews")->access.add); }},
        {"order page dropped: the home banner leads to it again",
         [](Json& s) { eraseId(s["pages"], "order"); },
         {"Kept the \u201cOrder\u201d page: your website needs it to take orders."},
         [](const AppSpec& s) {
             EXPECT_EQ(idsOf(s.pages),
                       (std::vector<std::string>{"home", "menu", "order", "reviews", "admin"}));
             // The banner's link is back together with the page and has no note of its own.
             EXPECT_EQ(s.page("home")->blocks[0].map.value("link", ""), "order");
         }},
        {"reviews page dropped: its form comes first in the reason",
         [](Json& s) { eraseId(s["pages"], "reviews"); },
         {"Kept the \u201cReviews\u201d page: your website needs it to take reviews."}},
        {"menu page dropped",
         [](Json& s) { eraseId(s["pages"], "menu"); },
         {"Kept the \u201cMenu\u201d page: your website needs it to show your menu."}},
        {"front page dropped",
         [](Json& s) { eraseId(s["pages"], "home"); },
         {"Kept the \u201cCorner Cafe\u201d page: it\u2019s your website\u2019s front page."},
         [](const AppSpec& s) { EXPECT_EQ(s.pages[0].id, "home"); }},
        {"manager page dropped is no core", [](Json& s) { eraseId(s["pages"], "admin"); }, {}},
        {"form block removed comes back at its old place",
         [](Json& s) {
             // Index 1 is the form, between the text and the gallery. The page gets a new title as
             // well, and the note uses that one.
             pageIn(s, "order")["blocks"].erase(1);
             pageIn(s, "order")["title"] = "Order online";
         },
         {"Kept the \u201cOrder now\u201d section on the \u201cOrder online\u201d page: the page needs it to "
          "take "
          "orders."},
         [](const AppSpec& s) {
             EXPECT_EQ(typesOn(*s.page("order")), (std::vector<std::string>{"text", "form", "gallery"}));
         }},
        {"untitled blocks are named by their table",
         [](Json& s) {
             pageIn(s, "reviews")["blocks"] = Json::array({{{"type", "text"}, {"text", "Hi"}}});
         },
         {"Kept the reviews list on the \u201cReviews\u201d page: the page needs it to show your reviews.",
          "Kept the reviews form on the \u201cReviews\u201d page: the page needs it to take reviews."},
         [](const AppSpec& s) {
             // The list and the form take their live places 0 and 1 again, which moves the new
             // text to the end.
             EXPECT_EQ(typesOn(*s.page("reviews")), (std::vector<std::string>{"list", "form", "text"}));
         }},
        {"a list showing other fields goes back to what it showed",
         [](Json& s) {
             // The note speaks of Our menu, the block's live title, although the block keeps its
             // new title, Dishes. With fields it is the other way round: their notes use the new
             // label.
             pageIn(s, "menu")["blocks"][0]["fields"] = {"name"};
             pageIn(s, "menu")["blocks"][0]["title"] = "Dishes";
         },
         {"Kept the \u201cOur menu\u201d section on the \u201cMenu\u201d page showing what it did: the page "
          "needs it "
          "to show your menu."},
         [](const AppSpec& s) {
             const Json& list = s.page("menu")->blocks[0].map;
             EXPECT_EQ(list["fields"], Json({"name", "price"}));
             EXPECT_EQ(list["title"], "Dishes");
         }},
        {"a page pushed past 12 blocks loses its last blocks that are not core",
         [](Json& s) {
             Json blocks = Json::array();
             // Fills the page to its limit with Part 0 to Part 11 and no form, so putting the form
             // back has to push something out.
             for (int i = 0; i < 12; ++i)
                 blocks.push_back({{"type", "text"}, {"text", "Part " + std::to_string(i)}});
             pageIn(s, "order")["blocks"] = blocks;
         },
         {"Kept the \u201cOrder now\u201d section on the \u201cOrder\u201d page: the page needs it to take "
          "orders."},
         [](const AppSpec& s) {
             const PageSpec& order = *s.page("order");
             ASSERT_EQ(order.blocks.size(), 12u);
             EXPECT_EQ(order.blocks[1].type(), "form");
             // The form goes in at place 1, which makes 13 blocks, and the last one, Part 11, is
             // cut. Part 1 to Part 10 then fill places 2 to 11.
             EXPECT_EQ(order.blocks[11].map["text"], "Part 10");
         }},
        {"new table, page and fields of its own need no note",
         [](Json& s) {
             s["tables"].push_back({{"id", "gift_cards"}, {"fields", Json::array({{{"id", "code"}}})}});
             s["pages"].push_back(
                 {{"id", "news"}, {"title", "News"}, {"blocks", {{{"type", "text"}, {"text", "x"}}}}});
             tableIn(s, "menu")["fields"].push_back({{"id", "spicy"}, {"label", "Spicy"}, {"type", "yesno"}});
             // The incoming order of tables stands as well: the loop's full comparison would fail
             // if menu were moved back to the front.
             std::swap(s["tables"][0], s["tables"][1]);
         },
         {}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failure messages, which would otherwise all point at the same
        // lines.
        SCOPED_TRACE(c.name);
        const AppSpec incoming = changed(c.edit);
        const KeptCore kept = keepCore(live, incoming);
        EXPECT_EQ(kept.notes, c.notes);
        EXPECT_EQ(kept.spec.core, live.core);
        if (c.notes.empty()) {
            AppSpec expected = incoming;
            // keepCore stores the live app's core in its result, so that one part is matched
            // before comparing the rest.
            expected.core = live.core;
            EXPECT_EQ(kept.spec, expected);
        }
        c.check(kept.spec);
        // Keeping the core again finds nothing more to put back.
        EXPECT_EQ(keepCore(live, kept.spec).notes, std::vector<std::string>{});
    }
}

TEST_F(KeepCore, PartsTheLiveAppLostComeFromTheTemplate) {
    // The app lost its order page and the phone field before this change; the core still names them.
    Json json = live.toJson();
    // The JSON loses three parts that the core still names, and that JSON then becomes the live
    // app itself.
    eraseId(json["pages"], "order");
    eraseId(tableIn(json, "orders")["fields"], "phone");
    eraseId(json["tables"], "staff");
    AppSpec older = AppSpec::fromJson(json);
    // Name and core are set after reading, so the test doesn't depend on whether the JSON carries
    // them.
    older.name = "Joe's \"Cafe\"";
    older.core = live.core;
    // The same app is both live and incoming. Neither side has the lost parts, so they can come
    // from the template alone.
    const KeptCore kept = keepCore(older, older);
    // The order page comes back whole, so its form gets no note of its own.
    EXPECT_EQ(kept.notes, (std::vector<std::string>{
                              "Kept \u201cPhone\u201d in Orders: the website and Duz rely on it.",
                              "Kept \u201cStaff\u201d: your manager page uses it.",
                              "Kept the \u201cOrder\u201d page: your website needs it to take orders.",
                          }));
    const PageSpec& order = *kept.spec.page("order");
    // The app's name stands where the template says Corner Cafe, with its double quotes turned
    // into single ones. The template page's gallery isn't brought back with it.
    EXPECT_EQ(order.toJson().dump(),
              R"({"id":"order","title":"Order","blocks":[{"type":"text","text":"Order from Joe's 'Cafe'"},)"
              R"({"type":"form","table":"orders","title":"Order now"}]})");
    EXPECT_EQ(idsOf(kept.spec.tables), (std::vector<std::string>{"menu", "orders", "reviews", "staff"}));
    // Back as the template has it: still required.
    EXPECT_TRUE(kept.spec.table("orders")->fields[1].required);
    // Place 1 is where the template has the phone field, right after customer.
    EXPECT_EQ(kept.spec.table("orders")->fields[1].id, "phone");
}

TEST_F(KeepCore, NothingOfTheCoreTouchedLeavesTheIncomingLayoutAsItCame) {
    AppSpec incoming = live;
    // Without a core on the incoming side, the one found in the result must have come from live.
    incoming.core.reset();
    // Past the limits that reading would enforce: without a repair nothing is cut.
    for (int i = 0; i < 3; ++i)
        incoming.pages[2].blocks.push_back(Block{{{"type", "text"}, {"text", "More"}}});
    // Added to the struct directly, as going through JSON would let the reader cut the list first.
    for (int i = 0; i < 30; ++i) {
        FieldSpec extra;
        extra.id = "extra" + std::to_string(i);
        incoming.tables[0].fields.push_back(extra);
    }
    const KeptCore kept = keepCore(live, incoming);
    EXPECT_TRUE(kept.notes.empty());
    EXPECT_EQ(kept.spec.pages[2].blocks.size(), 6u);
    // The menu's 4 fields and 30 more make 34, well over the 25 that a repaired table is cut to in
    // the next test.
    EXPECT_EQ(kept.spec.tables[0].fields.size(), 34u);
    EXPECT_EQ(kept.spec.core, live.core);
}

TEST_F(KeepCore, RepairedTablesKeepAtMost25Fields) {
    const AppSpec incoming = changed([](Json& s) {
        Json& fields = tableIn(s, "menu")["fields"];
        fields.erase(fields.begin()); // the dish name comes back first
        // Three fields are left after the erase, so this adds extra0 to extra21 and the table is
        // exactly full.
        for (int i = 0; fields.size() < 25; ++i)
            fields.push_back({{"id", "extra" + std::to_string(i)}});
    });
    const KeptCore kept = keepCore(live, incoming);
    // Reading the incoming layout took the dish name off the menu list too.
    EXPECT_EQ(kept.notes,
              (std::vector<std::string>{
                  "Kept \u201cDish\u201d in Menu: the website and Duz rely on it.",
                  "Kept the \u201cOur menu\u201d section on the \u201cMenu\u201d page showing what it "
                  "did: the page needs it to show your menu."}));
    const std::vector<FieldSpec>& fields = kept.spec.table("menu")->fields;
    ASSERT_EQ(fields.size(), 25u);
    EXPECT_EQ(fields.front().id, "name");
    // The name put back in front makes 26 fields, so the last one, extra21, is cut. That leaves
    // the menu's 4 and extra0 to extra20.
    EXPECT_EQ(fields.back().id, "extra20");
}

TEST_F(KeepCore, ANoteIsNeverMadeTwice) {
    const AppSpec incoming = changed([](Json& s) {
        // Two blocks of one kind, both without a title, both gone.
        pageIn(s, "reviews")["blocks"] = Json::array({{{"type", "text"}, {"text", "Hi"}}});
    });
    Json twice = live.core->toJson();
    // The core now names two lists of reviews, while the live page has one.
    twice["blocks"]["reviews"].push_back({{"type", "list"}, {"table", "reviews"}});
    // A copy gets the altered core. The incoming layout is still made from the fixture's live app.
    AppSpec older = live;
    older.core = CoreSpec::fromJson(twice);
    const KeptCore kept = keepCore(older, incoming);
    // Three blocks are put back, but both lists would give the same sentence, so one note stands
    // for the two.
    EXPECT_EQ(kept.notes.size(), 2u);
    // The second list goes where the live page's first list is.
    EXPECT_EQ(typesOn(*kept.spec.page("reviews")),
              (std::vector<std::string>{"list", "list", "form", "text"}));
}

// Uses no fixture, so it sets its own source and puts the usual one back itself. The templates
// five and twin have the same tables to force a tie, and empty has none, so it must not be chosen
// for an app without tables.
TEST(KeepCoreGuess, TemplateChosenByTheTablesTheAppShares) {
    setTemplateSource([] {
        return std::vector<AppTemplate>{
            templateOf("five", tablesPlan("Five", {"menu", "+orders", "+bookings", "staff", "hours"})),
            templateOf("twin", tablesPlan("Twin", {"menu", "+orders", "+bookings", "staff", "hours"})),
            templateOf("four", tablesPlan("Four", {"menu", "+orders", "staff", "hours"})),
            templateOf("empty", Json{{"name", "Empty"}})};
    });
    struct Guess {
        // Ids of the app's tables, without the "+" that marks a list customers add to in the
        // templates.
        std::vector<std::string> tables;
        // Without a value when no template is close enough to be chosen.
        std::optional<std::string> templateId;
    };
    // Two shares count: how many of the template's tables the app has, and how many of the app's
    // tables the template has. An app share of 0.6 is enough, while 0.5, as with 3 of 6, is not.
    const std::vector<Guess> guesses{
        // 4 of 5 template tables (0.8), 4 of 5 app tables (0.8); the earlier of two equal templates wins.
        {{"menu", "orders", "bookings", "staff", "own"}, "five"},
        // All four tables of the smaller template score higher than four of five.
        {{"menu", "orders", "staff", "hours", "own"}, "four"},
        // 3 of 5 (0.6) of the template's tables, and 3 of 4 of "four" but only 3 of 6 of the app's.
        {{"menu", "orders", "staff", "a", "b", "c"}, std::nullopt},
        // 3 of 4 of "four" (0.75) and 3 of 5 app tables (0.6): just enough.
        {{"menu", "orders", "staff", "a", "b"}, "four"},
        // The first list customers add to is missing.
        {{"menu", "bookings", "staff", "hours"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Guess& guess : guesses) {
        AppSpec spec;
        for (const std::string& id : guess.tables) {
            // Nothing but the id is set, so a match can't depend on titles, fields or the access
            // of the app's own tables.
            TableSpec table;
            table.id = id;
            spec.tables.push_back(table);
        }
        const std::optional<CoreSpec> core = appCore(spec);
        SCOPED_TRACE(::testing::PrintToString(guess.tables));
        // Ends the test on a mismatch, so the template id below is read from both sides or from
        // neither.
        ASSERT_EQ(core.has_value(), guess.templateId.has_value());
        if (core) {
            EXPECT_EQ(core->templateId, *guess.templateId);
        }
    }
    // A stored core is returned as it is. The app has no tables and no template here is called
    // elsewhere, so a guess could not have given this answer.
    AppSpec stored;
    stored.core = CoreSpec::fromJson(Json{{"template", "elsewhere"}});
    EXPECT_EQ(appCore(stored)->templateId, "elsewhere");
    setTemplateSource([] { return appTemplates(); });
}

TEST_F(KeepCore, AGuessedCoreIsKeptAndStoredWithTheResult) {
    AppSpec guessed = live;
    guessed.core.reset();
    // The café's tables match their own template in full, so the guess equals the core that SetUp
    // took. The rest of the test relies on that.
    ASSERT_EQ(appCore(guessed), live.core);
    const KeptCore kept = keepCore(guessed, changed([](Json& s) { eraseId(s["tables"], "staff"); }));
    EXPECT_EQ(kept.notes, std::vector<std::string>{"Kept \u201cStaff\u201d: your manager page uses it."});
    // The core went in as a guess and is now stored in the result, so the next change needn't
    // guess again.
    EXPECT_EQ(kept.spec.core, live.core);
}

TEST_F(KeepCore, AnAppMatchingNoTemplateComesThroughAsItCame) {
    // Shares no table id with the café template, so no core can be guessed for it.
    AppSpec other = AppSpec::fromJson(tablesPlan("Other", {"boats", "+hires"}));
    AppSpec incoming = other;
    // Drops hires, the list customers add to. Without a core nothing protects it, so it must stay
    // gone.
    incoming.tables.pop_back();
    const KeptCore kept = keepCore(other, incoming);
    EXPECT_TRUE(kept.notes.empty());
    EXPECT_EQ(kept.spec, incoming);
    EXPECT_FALSE(kept.spec.core);
}

TEST_F(KeepCore, KeepFieldsCarriesLiveFieldIdsIntoTablesBothHave) {
    const AppSpec incoming = changed([](Json& s) {
        // The field gets another id but has the label and type of the live one, as when a layout
        // is written anew.
        fieldIn(s, "orders", "customer") = {{"id", "full_name"}, {"label", "Your name"}, {"type", "text"}};
        tableIn(s, "orders")["title"] = "Pickups";
        // The live app has no such table, so there are no ids to carry into it and its fields must
        // stay as they are.
        s["tables"].push_back({{"id", "extras"}, {"fields", {{{"id", "customer"}}}}});
    });
    const AppSpec kept = keepFields(live, incoming);
    EXPECT_EQ(kept.table("orders")->fields[0].id, "customer");
    EXPECT_EQ(kept.table("orders")->title, "Pickups");
    EXPECT_EQ(kept.table("extras")->fields[0].id, "customer");
    AppSpec expected = incoming;
    // Table 1 is orders. The id of its first field is the one difference from the incoming layout:
    // keepFields brings nothing else back, not even the table title.
    expected.tables[1].fields[0].id = "customer";
    EXPECT_EQ(kept, expected);
}

TEST_F(KeepCore, CoreTakenFromTheTemplateHoldsWhatTheAppStillHas) {
    const AppSpec app = changed([](Json& s) {
        eraseId(tableIn(s, "orders")["fields"], "phone");
        // A field of the app's own, which the template doesn't know, must not get into the core.
        tableIn(s, "orders")["fields"].push_back({{"id", "own"}, {"type", "text"}});
        // The page goes but its table stays, so the core below still has the reviews table, with
        // neither the page nor its blocks.
        eraseId(s["pages"], "reviews");
    });
    const std::optional<CoreSpec> core = CoreSpec::of("cafe", app, {"delivery"});
    ASSERT_TRUE(core);
    // The manager page isn't listed, home has no core block, and the order page has its form
    // without the text and gallery. The menu list is held as the app has it after reading: its
    // "search" isn't written in the café plan. The third argument ends up under "off".
    EXPECT_EQ(
        core->toJson().dump(),
        R"({"template":"cafe","pages":["home","menu","order"],)"
        R"("tables":{"menu":["name","price","size","course"],)"
        R"("orders":["customer","items","kind","address","status"],"reviews":["name","review"],)"
        R"("staff":["name"]},)"
        R"("blocks":{"menu":[{"type":"list","table":"menu","title":"Our menu","fields":["name","price"],)"
        R"("search":true}],"order":[{"type":"form","table":"orders","title":"Order now"}]},)"
        R"("off":["delivery"]})");
    // An id the template source doesn't know gives no core at all, rather than an empty one.
    EXPECT_FALSE(CoreSpec::of("nowhere", app));
}

TEST_F(KeepCore, ACoreWhoseTemplateIsGoneProtectsWhatTheLiveAppHolds) {
    Json core = live.core->toJson();
    // No template has this id, so what is put back has to come from the live app.
    core["template"] = "retired";
    // Named by the core but held neither by the live app nor by a template, as is the table added
    // next, so there is nothing to put back.
    core["pages"].push_back("gone");
    core["tables"]["gone"] = {"name"};
    // Set before changed() runs below, so live and the incoming layout both start from this state.
    live.core = CoreSpec::fromJson(core);
    const KeptCore kept = keepCore(live, changed([](Json& s) {
                                       eraseId(s["tables"], "staff");
                                       eraseId(s["pages"], "menu");
                                   }));
    EXPECT_EQ(kept.notes, (std::vector<std::string>{
                              "Kept \u201cStaff\u201d: your manager page uses it.",
                              "Kept the \u201cMenu\u201d page: your website needs it to show your menu.",
                          }));
    EXPECT_FALSE(kept.spec.table("gone"));
    EXPECT_FALSE(kept.spec.page("gone"));
    // The core still names the parts that weren't found: keeping passes it on as it was and
    // doesn't trim it.
    EXPECT_EQ(kept.spec.core, live.core);
}

} // namespace keep_core_test
