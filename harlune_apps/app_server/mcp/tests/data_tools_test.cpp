/*
 * Checks the tool catalogue that dataTools builds from an app's layout, comparing tool names in
 * order or complete JSON descriptors with text written out in the tests. A test gets an AppData
 * from dataOf for a layout, then passes a flag that picks the plain set (false) or the manager set
 * (true). The later tests alter the layout, either as JSON before loading or as a spec handed back
 * through setSpec, and look at what the next build offers. No tool is run here; the expectations
 * concern what a client is shown.
 */
#include "harlune_apps/app_server/mcp/data_tools.h"

#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/store/tests/row_store_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace harlune::testing::data_tools_test {
namespace {

using mcp_fixture::kGuestHouse;
using mcp_fixture::kRestaurant;

// Keeps order and repeats, so comparing the result with a written list also catches a moved,
// doubled or additional tool.
std::vector<std::string> namesOf(const std::vector<AppTool>& tools) {
    std::vector<std::string> names;
    for (const AppTool& tool : tools)
        names.push_back(tool.name.toStdString());
    return names;
}

// Gives the compact JSON of the first tool with this name. Callers compare it byte for byte, so
// key order counts too: name comes before description, which is not alphabetical. An absent tool
// yields "(missing)", which makes an equality check fail with a readable message.
std::string descriptorOf(const std::vector<AppTool>& tools, const char* name) {
    for (const AppTool& tool : tools)
        if (tool.name == QLatin1String(name))
            return tool.toJson().dump();
    return "(missing)";
}

class DataToolsTest : public AppDataTest {};

struct SetCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // just letters, digits and underscores.
    const char* label;
    const char* layout;
    bool manager;
    std::vector<std::string> names;
};

// WithParamInterface adds GetParam() to a fixture that already has its own base class.
class DataToolSetTest : public AppDataTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(DataToolSetTest, OffersTheToolsOfTheSetInCatalogueOrder) {
    AppData data = dataOf(GetParam().layout);
    EXPECT_EQ(namesOf(dataTools(data, GetParam().manager)), GetParam().names);
}

// What a table contributes depends on who may see it. In the restaurant the menu gives list_menu
// to the plain set and its add, update and delete tools to the manager; the notes appear in the
// manager set alone, list_notes included. Closures are listed in the plain set of the restaurant
// but in the manager set of the guest house. The opening hours have a get and a set tool, with no
// add or delete. A layout without tables gives two empty sets.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DataToolSetTest,
    ::testing::Values(SetCase{"restaurant_plain",
                              kRestaurant,
                              false,
                              {"list_menu", "find_my_orders", "change_my_orders", "cancel_my_orders",
                               "chase_my_orders", "add_orders", "check_bookings", "find_my_bookings",
                               "change_my_bookings", "cancel_my_bookings", "chase_my_bookings",
                               "add_bookings", "list_dining", "get_hours", "list_closures"}},
                      // No delete tool for the orders and bookings tables.
                      SetCase{"restaurant_manager",
                              kRestaurant,
                              true,
                              {"add_menu", "update_menu", "delete_menu", "list_orders", "update_orders",
                               "list_bookings", "update_bookings", "add_dining", "update_dining",
                               "delete_dining", "set_hours", "add_closures", "update_closures",
                               "delete_closures", "list_notes", "add_notes", "update_notes", "delete_notes"}},
                      SetCase{"guest_house_plain",
                              kGuestHouse,
                              false,
                              {"list_rooms", "check_stays", "find_my_stays", "change_my_stays",
                               "cancel_my_stays", "chase_my_stays", "add_stays"}},
                      SetCase{"guest_house_manager",
                              kGuestHouse,
                              true,
                              {"add_rooms", "update_rooms", "delete_rooms", "list_stays", "update_stays",
                               "delete_stays", "list_closures", "add_closures", "update_closures",
                               "delete_closures"}},
                      SetCase{"no_tables_plain", R"j({"name": "Empty"})j", false, {}},
                      SetCase{"no_tables_manager", R"j({"name": "Empty"})j", true, {}}),
    [](const ::testing::TestParamInfo<SetCase>& each) { return std::string(each.param.label); });

TEST_F(DataToolsTest, PlainAndManagerSetsNeverShareAName) {
    for (const char* layout : {kRestaurant, kGuestHouse}) {
        AppData data = dataOf(layout);
        // Starts afresh for each layout. list_closures is a plain tool of the restaurant and a
        // manager tool of the guest house, so one set kept across both layouts would report a
        // clash that no single app has.
        std::set<std::string> plain;
        // namesOf returns its own strings, so the loop does not depend on the tool list they were
        // read from.
        for (const std::string& name : namesOf(dataTools(data, false)))
            plain.insert(name);
        for (const std::string& name : namesOf(dataTools(data, true)))
            EXPECT_FALSE(plain.count(name)) << name;
    }
}

TEST_F(DataToolsTest, ListingToolShowsOnlyTheFieldsOfItsSet) {
    AppData data = dataOf(kRestaurant);
    // The search words are optional, which shows as the lack of a "required" key rather than as an
    // empty list.
    EXPECT_EQ(
        descriptorOf(dataTools(data, false), "list_menu"),
        R"j({"name":"list_menu","description":"Lists or searches the menu of Bella Cucina. Fields: Dish, Price, Allergens.","inputSchema":{"type":"object","properties":{"search":{"type":"string","description":"Words to look for (optional)"}}},"annotations":{"readOnlyHint":true}})j");
    // The same form of descriptor from the manager set, where the labels include Status; the plain
    // add_orders tool has no such property.
    EXPECT_EQ(
        descriptorOf(dataTools(data, true), "list_orders"),
        R"j({"name":"list_orders","description":"Lists or searches the orders of Bella Cucina. Food to collect or have delivered. Fields: Your name, Phone, Order type, Address, Postcode, Items, Notes, Status.","inputSchema":{"type":"object","properties":{"search":{"type":"string","description":"Words to look for (optional)"}}},"annotations":{"readOnlyHint":true}})j");
}

TEST_F(DataToolsTest, PlainAddLeavesOutManagerFieldsAndConditionallyRequiredOnes) {
    AppData data = dataOf(kRestaurant);
    // "required" holds name, phone and items. Address is needed just for Delivery, a condition the
    // plain list cannot express, so its description says it instead. Within an item the quantity
    // may be left out. The harluneAutoApprove mark belongs to this plain tool and is absent from
    // the manager descriptors below.
    EXPECT_EQ(
        descriptorOf(dataTools(data, false), "add_orders"),
        R"j({"name":"add_orders","description":"Adds a new record to the orders of Bella Cucina (e.g. a customer order or booking). Food to collect or have delivered.","inputSchema":{"type":"object","properties":{"name":{"type":"string","description":"Your name"},"phone":{"type":"string","description":"Phone"},"order_type":{"type":"string","enum":["Delivery","Collection"],"description":"Order type"},"address":{"type":"string","description":"Address — only for Order type Delivery (then required)"},"postcode":{"type":"string","description":"Postcode — only for Order type Delivery"},"items":{"type":"array","description":"Items: items from the menu, each with a quantity","items":{"type":"object","properties":{"item":{"type":"string","description":"Name or id"},"qty":{"type":"integer"}},"required":["item"]}},"notes":{"type":"string","description":"Notes"}},"required":["name","phone","items"]},"annotations":{"readOnlyHint":false,"harluneAutoApprove":true}})j");
}

TEST_F(DataToolsTest, ManagerToolsCarryEveryFieldAndNoAutoApproval) {
    AppData data = dataOf(kRestaurant);
    const std::vector<AppTool> tools = dataTools(data, true);
    // Both fields of the notes are offered, but just the note itself must be given.
    EXPECT_EQ(
        descriptorOf(tools, "add_notes"),
        R"j({"name":"add_notes","description":"Adds a record to the staff notes of Bella Cucina.","inputSchema":{"type":"object","properties":{"note":{"type":"string","description":"Note"},"secret":{"type":"string","description":"Secret"}},"required":["note"]},"annotations":{"readOnlyHint":false}})j");
    // The id's description names list_notes, so a client knows which tool to call first to get
    // one.
    EXPECT_EQ(
        descriptorOf(tools, "delete_notes"),
        R"j({"name":"delete_notes","description":"Deletes a record from the staff notes of Bella Cucina.","inputSchema":{"type":"object","properties":{"id":{"type":"integer","description":"Record id (from list_notes)"}},"required":["id"]},"annotations":{"readOnlyHint":false}})j");
    // Adding a note requires "note", changing one does not: the id is the sole required argument,
    // so a call can send secret alone and leave the note out.
    EXPECT_EQ(
        descriptorOf(tools, "update_notes"),
        R"j({"name":"update_notes","description":"Changes a record in the staff notes of Bella Cucina. Give its id and only the fields to change.","inputSchema":{"type":"object","properties":{"id":{"type":"integer","description":"Record id (from list_notes)"},"note":{"type":"string","description":"Note"},"secret":{"type":"string","description":"Secret"}},"required":["id"]},"annotations":{"readOnlyHint":false}})j");
    // The hours are changed without an id, and nothing is required, so a call may give opens
    // without closes.
    EXPECT_EQ(
        descriptorOf(tools, "set_hours"),
        R"j({"name":"set_hours","description":"Changes the opening hours of Bella Cucina. Give only the fields to change.","inputSchema":{"type":"object","properties":{"opens":{"type":"string","description":"Opens (HH:MM, 24-hour: 9am = 09:00, 7pm = 19:00, 9pm = 21:00)"},"closes":{"type":"string","description":"Closes (HH:MM, 24-hour: 9am = 09:00, 7pm = 19:00, 9pm = 21:00)"}}},"annotations":{"readOnlyHint":false}})j");
}

TEST_F(DataToolsTest, BookingAndStayChecksNameTheirResources) {
    AppData restaurant = dataOf(kRestaurant);
    // A booking is checked for one date and time, a stay for a range of nights. The number of
    // guests is optional in both, and both descriptions send questions about an existing booking
    // to the matching find tool.
    EXPECT_EQ(
        descriptorOf(dataTools(restaurant, false), "check_bookings"),
        R"j({"name":"check_bookings","description":"For a NEW booking: shows which tables of Bella Cucina are free at a date and time. Not for someone's existing booking (that is find_my_bookings).","inputSchema":{"type":"object","properties":{"date":{"type":"string","description":"YYYY-MM-DD"},"time":{"type":"string","description":"HH:MM"},"guests":{"type":"integer","description":"How many people"}},"required":["date","time"]},"annotations":{"readOnlyHint":true}})j");
    // A tool without arguments still has "properties" as an empty object, not null and not left
    // out.
    EXPECT_EQ(
        descriptorOf(dataTools(restaurant, false), "get_hours"),
        R"j({"name":"get_hours","description":"Shows the opening hours of Bella Cucina.","inputSchema":{"type":"object","properties":{}},"annotations":{"readOnlyHint":true}})j");
    AppData house = dataOf(kGuestHouse);
    EXPECT_EQ(
        descriptorOf(dataTools(house, false), "check_stays"),
        R"j({"name":"check_stays","description":"For a NEW stay: shows which rooms of Harbour House are free for every night from check-in to check-out. Not for someone's existing booking (that is find_my_stays).","inputSchema":{"type":"object","properties":{"check_in":{"type":"string","description":"Check-in (YYYY-MM-DD)"},"check_out":{"type":"string","description":"Check-out (YYYY-MM-DD)"},"guests":{"type":"integer","description":"How many people"}},"required":["check_in","check_out"]},"annotations":{"readOnlyHint":true}})j");
}

TEST_F(DataToolsTest, BookingWithoutPartySizeHasNoGuestsParameter) {
    Json layout = Json::parse(kRestaurant);
    // Must be a reference, so that the erase below changes layout itself. The positions follow the
    // order in kRestaurant: table 2 is bookings and its field 4 the party size, so reordering that
    // layout means changing both numbers.
    Json& fields = layout["tables"][2]["fields"];
    fields.erase(4);
    // The dumped text lives until the end of this statement, so the pointer must not be kept for
    // later use.
    AppData data = dataOf(layout.dump().c_str());
    const std::string check = descriptorOf(dataTools(data, false), "check_bookings");
    // Searches the complete descriptor, so the word may not turn up in a description either.
    EXPECT_EQ(check.find("guests"), std::string::npos) << check;
    // Also proves that the tool is there: "(missing)" would pass the check above, as it has no
    // "guests" in it.
    EXPECT_NE(check.find(R"j("required":["date","time"])j"), std::string::npos) << check;
}

TEST_F(DataToolsTest, PublicOrdersTableIsListedInThePlainSetAndOnlyUpdatedByTheManager) {
    // A stored layout never lets the public see a table of personal details; a server may still be handed
    // one.
    AppData data = dataOf(kRestaurant);
    // A separate copy: the change to it has no effect on data until setSpec hands it back.
    AppSpec spec = data.spec();
    spec.tables[1].access.see = true;
    data.setSpec(spec);
    const std::vector<std::string> plain = namesOf(dataTools(data, false));
    // list_orders takes its place straight after the menu's tool, ahead of the caller tools of the
    // same table.
    EXPECT_EQ(std::vector<std::string>(plain.begin(), plain.begin() + 3),
              (std::vector<std::string>{"list_menu", "list_orders", "find_my_orders"}));
    // One place later than usual: list_menu, list_orders, then find, change, cancel and chase fill
    // places 0 to 5.
    EXPECT_EQ(plain[6], "add_orders");
    const std::vector<std::string> manager = namesOf(dataTools(data, true));
    // Places 0 to 2 are the three menu tools. list_orders would normally be at 3; now that it is
    // in the plain set, update_orders moves up and list_bookings follows at 4.
    EXPECT_EQ(std::vector<std::string>(manager.begin() + 3, manager.begin() + 5),
              (std::vector<std::string>{"update_orders", "list_bookings"}));
}

TEST_F(DataToolsTest, BuildingTheCatalogueReadsNoRecords) {
    for (const char* layout : {kRestaurant, kGuestHouse}) {
        AppData data = dataOf(layout);
        // Created after dataOf, so that loading the layout does not count and just the two builds
        // below are watched.
        StatementLog log(db->handle());
        // Without these checks a build that returned nothing would pass, since it would prepare no
        // statements either.
        EXPECT_FALSE(dataTools(data, false).empty());
        EXPECT_FALSE(dataTools(data, true).empty());
        EXPECT_TRUE(log.prepared.isEmpty()) << log.prepared.join(u'\n').toStdString();
    }
}

TEST_F(DataToolsTest, ChangesToTheLayoutShowAtTheNextBuild) {
    AppData data = dataOf(kRestaurant);
    AppSpec spec = data.spec();
    // Table 0 is the menu. Hiding it from the public takes list_menu out of the plain set.
    spec.tables[0].access.see = false;
    data.setSpec(spec);
    const std::vector<std::string> plain = namesOf(dataTools(data, false));
    // With list_menu gone, the first tool of the orders table leads the list. The same AppData is
    // used throughout, so a catalogue remembered from before setSpec would fail here.
    EXPECT_EQ(plain.front(), "find_my_orders");
}

} // namespace
} // namespace harlune::testing::data_tools_test
