/*
 * Tests the tools that staffTools builds for a staff member's table rights, down to the descriptor
 * text, and the pickers that choose a table's day, status and party-size fields. The first three
 * tests load a layout into the fixture's server before asking for tools, because rights are
 * matched against the tables of that layout. One of them also compares the staff menu tools with
 * those from OwnerTools. The last test skips the layout: it parses small tables and hands them
 * straight to the pickers.
 */
#include "harlune_apps/staff_tools/staff_tools.h"

#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/owner_tools/owner_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::staff_tools_test {
namespace {

using mcp_fixture::kRestaurant;

// A café with one of each kind of field: a list table with a purpose, a day, a status and a party size;
// a list without status whose day is a date; a single record.
const char* const kCafe = R"j({"name": "Corner Cafe",
  "tables": [
  {"id": "visits", "title": "Visits", "purpose": "Tables booked ahead.", "fields": [
     {"id": "guest", "label": "Guest name", "required": true},
     {"id": "when", "label": "Arrives", "type": "datetime", "required": true},
     {"id": "party", "label": "People", "type": "number"},
     {"id": "kind", "label": "Kind", "type": "choice", "options": ["Inside", "Garden"]},
     {"id": "garden_note", "label": "Garden note", "required": true, "when": {"kind": ["Garden"]}},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Seated"],
      "manager_only": true}]},
  {"id": "treats", "title": "Treats", "fields": [
     {"id": "name", "label": "Treat", "required": true},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "vegan", "label": "Vegan", "type": "yesno"},
     {"id": "heat", "label": "Heat", "type": "spice"},
     {"id": "ready", "label": "Ready at", "type": "time"},
     {"id": "made", "label": "Made", "type": "date"},
     {"id": "visit", "label": "Visit", "type": "link", "link": "visits"},
     {"id": "goes_with", "label": "Goes with", "type": "links", "link": "treats"}]},
  {"id": "info", "title": "Shop info", "kind": "single", "fields": [
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "opens", "label": "Opens", "type": "time"}]}]})j";

class StaffToolsTest : public mcp_fixture::McpTest {
protected:
    // Reduces the tools to their names, keeping their order, so a caller checks selection and
    // sequence at once; descriptor contents are covered by the later tests.
    std::vector<std::string> namesFor(const TableRights& rights) {
        std::vector<std::string> names;
        for (const AppTool& tool :
             staffTools(*server, StaffScope{.name = QStringLiteral("Ann"), .rights = rights}))
            names.push_back(tool.name.toStdString());
        return names;
    }
};

// One row of the rights test. The label goes into the failure message only, and `names` is the
// full expected sequence, so an extra, missing or moved tool fails the row.
struct CatalogueCase {
    const char* label;
    TableRights rights;
    std::vector<std::string> names;
};

// On a list, "see" gives count and list, and "change" appends update and add; a single record gets
// get and set instead. The menu adds its own tools between these groups. The value must match
// exactly: "edit" on bookings gives nothing rather than falling back to "see". In the last row the
// rights are written notes, hours, menu, but the tools come out as menu, hours, notes.
TEST_F(StaffToolsTest, EachRightGivesItsToolsInLayoutOrder) {
    useLayout(kRestaurant);
    const std::vector<CatalogueCase> cases = {
        {"no rights", {}, {}},
        {"see a list", {{"bookings", "see"}}, {"staff_count_bookings", "staff_list_bookings"}},
        {"change a list",
         {{"bookings", "change"}},
         {"staff_count_bookings", "staff_list_bookings", "staff_update_bookings", "staff_add_bookings"}},
        {"see a single record", {{"hours", "see"}}, {"staff_get_hours"}},
        {"change a single record", {{"hours", "change"}}, {"staff_get_hours", "staff_set_hours"}},
        {"see the menu", {{"menu", "see"}}, {"staff_count_menu", "staff_list_menu", "staff_fix_menu"}},
        {"change the menu",
         {{"menu", "change"}},
         {"staff_count_menu", "staff_list_menu", "staff_fix_menu", "staff_dietary_menu", "staff_update_menu",
          "staff_add_menu"}},
        {"other values and unknown tables reach nothing",
         {{"bookings", "edit"}, {"orders", "Change"}, {"nowhere", "change"}},
         {}},
        {"layout order, not the order of the rights",
         {{"notes", "see"}, {"hours", "see"}, {"menu", "see"}},
         {"staff_count_menu", "staff_list_menu", "staff_fix_menu", "staff_get_hours", "staff_count_notes",
          "staff_list_notes"}},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the results of the rows after
    // it.
    for (const CatalogueCase& each : cases)
        EXPECT_EQ(namesFor(each.rights), each.names) << each.label;
}

// Compares complete descriptors under "change" for all three tables of kCafe: four tools for
// visits, four for treats and two for the single record info, ten in layout order.
TEST_F(StaffToolsTest, DescriptorsOfEveryKindOfTableAndField) {
    useLayout(kCafe);
    // Shared by the count and list tools. The three day filters take their wording from "when",
    // the table's day field, and accept plain days although that field holds a date and time. The
    // status filter repeats the options of the status field.
    const Json filtersOfVisits = Json::parse(R"j({
      "search": {"type": "string", "description": "Words to look for (optional)"},
      "date": {"type": "string", "description": "Arrives: one day, YYYY-MM-DD (optional)"},
      "from": {"type": "string", "description": "Arrives from, YYYY-MM-DD (optional)"},
      "to": {"type": "string", "description": "Arrives up to and including, YYYY-MM-DD (optional)"},
      "status": {"type": "string", "enum": ["Booked", "Seated"], "description": "Status (optional)"}})j");
    // The writable fields of visits. The status is among them although the layout marks it
    // manager_only, and so is garden_note, whose "when" condition does not keep it out of the
    // schema.
    const Json visitFields = Json::parse(R"j({
      "guest": {"type": "string", "description": "Guest name"},
      "when": {"type": "string", "description": "Arrives (YYYY-MM-DD HH:MM, 24-hour)"},
      "party": {"type": "number", "description": "People"},
      "kind": {"type": "string", "enum": ["Inside", "Garden"], "description": "Kind"},
      "garden_note": {"type": "string", "description": "Garden note"},
      "status": {"type": "string", "enum": ["Booked", "Seated"], "description": "Status"}})j");
    // There is no status filter because treats has no status field. The day filters follow "made",
    // the date field; "ready", a time, does not count as a day.
    const Json filtersOfTreats = Json::parse(R"j({
      "search": {"type": "string", "description": "Words to look for (optional)"},
      "date": {"type": "string", "description": "Made: one day, YYYY-MM-DD (optional)"},
      "from": {"type": "string", "description": "Made from, YYYY-MM-DD (optional)"},
      "to": {"type": "string", "description": "Made up to and including, YYYY-MM-DD (optional)"}})j");
    // Covers the remaining type mappings: money becomes a number, yesno a boolean, and spice an
    // integer from 0 to 3 with its scale spelled out. A link is one string, while links is an
    // array of strings.
    const Json treatFields = Json::parse(R"j({
      "name": {"type": "string", "description": "Treat"},
      "price": {"type": "number", "description": "Price"},
      "vegan": {"type": "boolean", "description": "Vegan"},
      "heat": {"type": "integer", "minimum": 0, "maximum": 3,
               "description": "Heat: 0 not spicy, 1 mild, 2 medium, 3 hot"},
      "ready": {"type": "string", "description": "Ready at (HH:MM, 24-hour)"},
      "made": {"type": "string", "description": "Made (YYYY-MM-DD)"},
      "visit": {"type": "string", "description": "Visit"},
      "goes_with": {"type": "array", "description": "Goes with", "items": {"type": "string"}}})j");
    // Kept apart from the field sets because the update tools take an id and the add tools do not.
    const Json idProperty = Json::parse(R"j({"id": {"type": "integer", "description": "Its id"}})j");
    const auto tool = [](const char* name, const char* description, Json properties, bool readOnly,
                         std::vector<std::string> required = {}) {
        Json schema{{"type", "object"}, {"properties", std::move(properties)}};
        // The key is left out when nothing is required. The comparison is on dumped text, so an
        // empty "required" array in a real descriptor would count as a difference.
        if (!required.empty())
            schema["required"] = required;
        return Json{{"name", name},
                    {"description", description},
                    {"inputSchema", std::move(schema)},
                    {"annotations", {{"readOnlyHint", readOnly}}}};
    };
    // Merges into a copy, leaving idProperty unchanged for the next table. A field named "id"
    // would replace the id property here; the tables of kCafe have none.
    const auto withId = [&](const Json& fields) {
        Json properties = idProperty;
        properties.update(fields);
        return properties;
    };
    // Titles appear in lower case inside the sentences. The purpose of visits shows up in its
    // count, list and add texts but not in update, and treats, having no purpose, simply lacks
    // that sentence. staff_add_visits requires guest and when but not garden_note, which is
    // required only if kind is Garden. The count text says "by status" only for visits.
    const Json expected = Json::array({
        tool("staff_count_visits",
             "Counts the visits of Corner Cafe (e.g. \"how many reservations tonight\"), with a breakdown by "
             "status. Tables booked ahead.",
             filtersOfVisits, true),
        tool("staff_list_visits",
             "Lists the visits of Corner Cafe (at most 50, newest first). Tables booked ahead. Fields: Guest "
             "name, Arrives, People, Kind, Garden note, Status.",
             filtersOfVisits, true),
        tool("staff_update_visits",
             "Changes one of the visits of Corner Cafe. Give its id (from staff_list_visits) and only the "
             "fields to change.",
             withId(visitFields), false, {"id"}),
        tool("staff_add_visits", "Adds one to the visits of Corner Cafe. Tables booked ahead.", visitFields,
             false, {"guest", "when"}),
        tool("staff_count_treats",
             "Counts the treats of Corner Cafe (e.g. \"how many reservations tonight\"), with a breakdown.",
             filtersOfTreats, true),
        tool("staff_list_treats",
             "Lists the treats of Corner Cafe (at most 50, newest first). Fields: Treat, Price, Vegan, Heat, "
             "Ready at, Made, Visit, Goes with.",
             filtersOfTreats, true),
        tool("staff_update_treats",
             "Changes one of the treats of Corner Cafe. Give its id (from staff_list_treats) and only the "
             "fields to change.",
             withId(treatFields), false, {"id"}),
        tool("staff_add_treats", "Adds one to the treats of Corner Cafe.", treatFields, false, {"name"}),
        tool("staff_get_info", "Shows the shop info of Corner Cafe.", Json::object(), true),
        tool("staff_set_info", "Changes the shop info of Corner Cafe. Give only the fields to change.",
             Json::parse(R"j({"phone": {"type": "string", "description": "Phone"},
                              "opens": {"type": "string", "description": "Opens (HH:MM, 24-hour)"}})j"),
             false),
    });
    Json written = Json::array();
    for (const AppTool& each :
         staffTools(*server, StaffScope{.name = QStringLiteral("Ann"),
                             .rights = {{"visits", "change"}, {"treats", "change"}, {"info", "change"}}}))
        written.push_back(each.toJson());
    // Ends the test on a size mismatch and prints all the output; otherwise the loop would compare
    // shifted pairs or use an index that one array lacks.
    ASSERT_EQ(written.size(), expected.size()) << written.dump(2);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(written[i].dump(), expected[i].dump()) << i;
}

// The first two owner tools reappear for staff under new names, with description, properties and
// required list intact. Comparing with the owner's objects instead of literal text lets their
// wording change without touching this test.
TEST_F(StaffToolsTest, MenuToolsAreTheOwnersRenamedWithoutTheAvailabilityOne) {
    useLayout(kRestaurant);
    std::vector<AppTool> owner = OwnerTools::menuTools(*server);
    // Guards the indexing of owner below and pins the third owner tool, the one that gets no staff
    // counterpart.
    ASSERT_EQ(owner.size(), 3u);
    const std::vector<AppTool> staff =
        staffTools(*server, StaffScope{.name = QStringLiteral("Ann"), .rights = {{"menu", "change"}}});
    // The order is count, list, fix, dietary, update, add, which is why the two menu tools sit at
    // indexes 2 and 3.
    ASSERT_EQ(staff.size(), 6u);
    const AppTool& fix = staff[2];
    const AppTool& dietary = staff[3];
    EXPECT_EQ(fix.name, QStringLiteral("staff_fix_menu"));
    EXPECT_EQ(fix.description, owner[0].description);
    EXPECT_EQ(fix.properties, owner[0].properties);
    EXPECT_EQ(fix.required, owner[0].required);
    // Matches the rights test: the read-only fix tool is already there with "see", while the
    // dietary tool, which is not read-only, needs "change".
    EXPECT_TRUE(fix.readOnly);
    EXPECT_EQ(dietary.name, QStringLiteral("staff_dietary_menu"));
    EXPECT_EQ(dietary.description, owner[1].description);
    EXPECT_EQ(dietary.properties, owner[1].properties);
    EXPECT_EQ(dietary.required, owner[1].required);
    EXPECT_FALSE(dietary.readOnly);
    // Holds for the read-only tools too, not just for those that change records.
    for (const AppTool& each : staff)
        EXPECT_FALSE(each.autoApprove) << each.name.toStdString();
}

// `fields` is the JSON array of a table's fields; `day`, `status` and `party` are the ids the
// three pickers should return, empty where no field fits.
struct PickCase {
    const char* label;
    const char* fields;
    const char* day;
    const char* status;
    const char* party;
};

// In the first row, "day" beats the earlier datetime "at" and also the later date "on", so the
// first date wins. A status needs both the id "status" and the type choice. In the last row
// "guests" is skipped as text and "seats" is a number without a party word, which leaves "people".
TEST_F(StaffToolsTest, FieldsPickedForDaysStatusesAndPartySizes) {
    const std::vector<PickCase> cases = {
        {"a date wins over an earlier date and time",
         R"j([{"id": "at", "type": "datetime"}, {"id": "day", "type": "date"}, {"id": "on", "type": "date"}])j",
         "day", "", ""},
        {"a date and time without a date", R"j([{"id": "at", "type": "datetime"}])j", "at", "", ""},
        {"a status that is no choice, a choice that is no status",
         R"j([{"id": "status", "type": "text"}, {"id": "state", "type": "choice", "options": ["A"]}])j", "",
         "", ""},
        {"the choice named status",
         R"j([{"id": "kind", "type": "choice", "options": ["A"]},
              {"id": "status", "type": "choice", "options": ["New"]}])j",
         "", "status", ""},
        {"party words in the label, any case",
         R"j([{"id": "n", "label": "Number of COVERS", "type": "number"}])j", "", "", "n"},
        {"party words in the id", R"j([{"id": "persons", "label": "How many", "type": "number"}])j", "", "",
         "persons"},
        {"only number fields count",
         R"j([{"id": "guests", "label": "Guests", "type": "text"},
              {"id": "seats", "label": "Seats", "type": "number"},
              {"id": "people", "label": "People", "type": "number"}])j",
         "", "", "people"},
    };
    for (const PickCase& each : cases) {
        const std::optional<TableSpec> table =
            TableSpec::fromJson(Json{{"id", "t"}, {"title", "T"}, {"fields", Json::parse(each.fields)}});
        // Stops before the pickers dereference a table that failed to parse.
        ASSERT_TRUE(table) << each.label;
        // The pickers return null when nothing fits; turning that into an empty string lets one
        // comparison serve both outcomes.
        const auto idOf = [](const FieldSpec* field) { return field ? field->id : std::string(); };
        EXPECT_EQ(idOf(staffDayField(*table)), each.day) << each.label;
        EXPECT_EQ(idOf(staffStatusField(*table)), each.status) << each.label;
        EXPECT_EQ(idOf(staffPartyField(*table)), each.party) << each.label;
    }
}

} // namespace
} // namespace harlune::testing::staff_tools_test
