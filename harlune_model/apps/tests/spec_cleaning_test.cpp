/*
 * Checks that reading a spec with AppSpec::fromJson also repairs it: links are matched to tables,
 * personal data is closed to visitors, tables that a public form needs are opened, and page blocks
 * are fixed or dropped. Each test reads JSON and then looks at the resulting tables, fields or
 * blocks. The repairs depend on each other, since opening a table can expose a field that must
 * then be hidden, so some tests also demand that a further clean or a round trip changes nothing.
 */
#include "harlune_model/apps/app_spec.h"

#include <gtest/gtest.h>

using namespace harlune;

// Named, so that its helpers stay apart from those of the tests batched with it.
namespace spec_cleaning_test {
namespace {

AppSpec spec(const char* json) {
    return AppSpec::fromJson(Json::parse(json));
}

// Returns a reference into app, which must outlive it. A missing table or field gives an empty
// FieldSpec instead of a null pointer, so a wrong id shows up as a failed comparison, not a crash.
const FieldSpec& fieldOf(const AppSpec& app, const char* table, const char* field) {
    // Static, because the reference to it is used after the function returns.
    static const FieldSpec none;
    const TableSpec* t = app.table(table);
    const FieldSpec* f = t ? t->fieldNamed(field) : nullptr;
    return f ? *f : none;
}

// The page must exist, as its pointer is not checked. Comparing the blocks as one text also checks
// their order and the order of their keys.
std::string blocksOf(const AppSpec& app, const char* page) {
    Json list = Json::array();
    for (const Block& block : app.page(page)->blocks)
        list.push_back(block.map);
    return list.dump();
}

} // namespace

TEST(SpecCleaning, LinksResolveToRealTables) {
    struct Case {
        const char* tables;
        const char* link;
        const char* resolved; // "" when the field becomes text
    };
    // A link may differ from the table id in singular or plural, or give just its last word:
    // "item" finds menu_items. The first word is not enough, so "staff" does not find
    // staff_members and the field becomes text.
    const Case cases[] = {
        {R"(["customers"])", "customer", "customers"},       {R"(["order"])", "orders", "order"},
        {R"(["menu_items"])", "item", "menu_items"},         {R"(["menu_items"])", "items", "menu_items"},
        {R"(["staff_members"])", "member", "staff_members"}, {R"(["staff_members"])", "staff", ""},
    };
    for (const Case& c : cases) {
        Json tables = Json::parse(c.tables);
        // The holder table comes last, so its link points at a table listed before it.
        tables.push_back(Json::parse(R"({"id":"holder","fields":[{"id":"ref","type":"link"}]})"));
        tables.back()["fields"][0]["link"] = c.link;
        const AppSpec app = AppSpec::fromJson(Json{{"tables", tables}});
        const FieldSpec& ref = fieldOf(app, "holder", "ref");
        if (*c.resolved) {
            EXPECT_EQ(ref.type, "link") << c.link;
            EXPECT_EQ(ref.link, c.resolved) << c.link;
        } else {
            EXPECT_EQ(ref.type, "text") << c.link;
            EXPECT_FALSE(ref.link) << c.link;
        }
    }
    // The single-kind table settings loses the link to itself and the field turns into text; the
    // list table people may link to itself.
    const AppSpec self = spec(
        R"({"tables":[{"id":"settings","kind":"single","fields":[{"id":"s","type":"link","link":"settings"}]},
        {"id":"people","fields":[{"id":"p","type":"links","link":"people"}]}]})");
    EXPECT_EQ(fieldOf(self, "settings", "s").type, "text");
    EXPECT_EQ(fieldOf(self, "people", "p").link, "people");
}

TEST(SpecCleaning, PersonalDataClosedAndContactsHidden) {
    const AppSpec app = spec(R"({"tables":[
        {"id":"bookings","access":"see add","fields":["name","notes"]},
        {"id":"hours","kind":"single","access":"see add","fields":["notes"]},
        {"id":"team","access":"see","fields":["name",{"id":"phone","type":"phone"},{"id":"email","type":"email"},"home_address"]}]})");
    // Access holds see first, then add. Bookings carry people's names, so visitors may still add
    // one but no longer see them; the single-kind hours table keeps both rights.
    EXPECT_EQ(app.table("bookings")->access, (Access{false, true}));
    EXPECT_EQ(app.table("hours")->access, (Access{true, true}));
    EXPECT_TRUE(fieldOf(app, "team", "phone").managerOnly);
    EXPECT_TRUE(fieldOf(app, "team", "email").managerOnly);
    // This field was given as a bare word and has no telling type, so its id alone marks it as
    // personal.
    EXPECT_TRUE(fieldOf(app, "team", "home_address").managerOnly);
    EXPECT_FALSE(fieldOf(app, "team", "name").managerOnly);
}

TEST(SpecCleaning, LookupsOpenedAndCustomersHidden) {
    const AppSpec app = spec(R"({"tables":[
        {"id":"orders","access":"add","fields":[{"id":"items","type":"links","link":"menu_items"},
                                                {"id":"customer","type":"link","link":"customers"}]},
        {"id":"menu_items","access":"none","fields":["name"]},
        {"id":"customers","access":"none","fields":["name",{"id":"phone","type":"phone"}]}]})");
    // The public order form has to list the menu items, so their table is opened for seeing.
    // Customers hold a phone number, so that table stays closed and the field that links to it is
    // hidden from the form instead.
    EXPECT_EQ(app.table("menu_items")->access, (Access{true, false}));
    EXPECT_EQ(app.table("customers")->access, (Access{false, false}));
    EXPECT_TRUE(fieldOf(app, "orders", "customer").managerOnly);
    EXPECT_FALSE(fieldOf(app, "orders", "items").managerOnly);
}

TEST(SpecCleaning, TableOpenedToVisitorsHidesItsContactsInTheSameRun) {
    // "staff" has a birth date but no phone or e-mail, so it is not a contact table, and the bookings form
    // lists it: opening it must not leave the birth date public until the next clean.
    const AppSpec app = spec(R"({"tables":[
        {"id":"bookings","access":"add","fields":[{"id":"staff","type":"link","link":"staff"},"when"]},
        {"id":"staff","access":"none","fields":["name","birth_date"]}]})");
    EXPECT_EQ(app.table("staff")->access, (Access{true, false}));
    EXPECT_TRUE(fieldOf(app, "staff", "birth_date").managerOnly);
    // Cleaning again must change nothing, which fails if hiding the birth date runs before staff
    // is opened and is not repeated.
    EXPECT_EQ(app.cleaned(), app);
}

TEST(SpecCleaning, BlocksRepairedAgainstTables) {
    // The tables are near misses for the blocks below: menu has a photo, but for managers only,
    // stays has two dates, slots a date and a time, and visits a single date.
    const AppSpec app = spec(R"({
      "tables":[
        {"id":"menu","access":"see","fields":["name",{"id":"photo","type":"image","manager_only":true},
                                              {"id":"vegan","type":"yesno"},{"id":"kind","type":"choice","options":["a","b"]},
                                              {"id":"day","type":"choice","options":["Monday","Tuesday","Wednesday","Thursday","Friday"]}]},
        {"id":"info","kind":"single","access":"see","fields":["text"]},
        {"id":"rooms","access":"see","fields":["name"]},
        {"id":"stays","access":"add","fields":[{"id":"room","type":"link","link":"rooms"},{"id":"from","type":"date"},{"id":"to","type":"date"}]},
        {"id":"slots","access":"add","fields":[{"id":"room","type":"link","link":"rooms"},{"id":"day","type":"date"},{"id":"at","type":"time"}]},
        {"id":"visits","access":"add","fields":[{"id":"room","type":"link","link":"rooms"},{"id":"day","type":"date"}]},
        {"id":"secret","access":"none","fields":["name"]}],
      "pages":[
        {"id":"home","blocks":[
          {"type":"hero","title":"Hi","link":"menu"},{"type":"hero","title":"Hi","link":"nowhere"},
          {"type":"gallery","table":"menu"},{"type":"gallery","table":"menu","images":["https://x.example/a.png"]},
          {"type":"list","table":"info","search":true,"layout":"menu"},
          {"type":"info","table":"menu","title":"Menu"},
          {"type":"list","table":"menu","only":"kind"},{"type":"list","table":"menu","only":"vegan","layout":"timetable"},
          {"type":"availability","table":"stays"},{"type":"availability","table":"slots"},{"type":"availability","table":"visits"},
          {"type":"testimonials","table":"info"}]},
        {"id":"menu","blocks":[{"type":"form","table":"secret"},{"type":"list","table":"nothing"},
                               {"type":"list","table":"menus","fields":["nope"]}]},
        {"id":"admin","manager":true,"blocks":[{"type":"form","table":"secret"}]}]})");
    // Twelve blocks become nine. The gallery without images goes, as the photo field is hidden;
    // the other keeps its images and loses its table. List and info swap types to suit a single or
    // a list table. "only" needs a yes/no field, so "kind" is dropped and "vegan" kept.
    // Availability over two dates becomes a stay, and with one date and no time it goes, as do
    // testimonials from a single-kind table.
    EXPECT_EQ(blocksOf(app, "home"),
              R"([{"type":"hero","title":"Hi","link":"menu"},{"type":"hero","title":"Hi"},)"
              R"({"type":"gallery","images":["https://x.example/a.png"]},)"
              R"({"type":"info","table":"info"},)"
              R"({"type":"list","table":"menu","title":"Menu","search":true},)"
              R"({"type":"list","table":"menu","search":true},)"
              R"({"type":"list","table":"menu","search":true,"layout":"timetable","only":"vegan"},)"
              R"({"type":"stay","table":"stays"},{"type":"availability","table":"slots"}])");
    // The form goes because visitors can't add to secret, and the second block because its table
    // doesn't exist. "menus" is matched to menu, and the unknown field is dropped without losing
    // the list.
    EXPECT_EQ(blocksOf(app, "menu"), R"([{"type":"list","table":"menu","search":true}])");
    // The same form stays on a manager page, where visitor access doesn't matter.
    EXPECT_EQ(blocksOf(app, "admin"), R"([{"type":"form","table":"secret"}])");
    EXPECT_EQ(AppSpec::fromJson(app.toJson()), app);
}

} // namespace spec_cleaning_test
