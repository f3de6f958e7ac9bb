/*
 * Checks, by exact text, the JSON that describes an app's tools and their input fields. Layouts
 * are parsed into an AppSpec, a field is looked up by id, and its schema is built either bare
 * through fieldSchema or with its condition note through fieldProperty. The descriptor tests skip
 * the layout and fill an AppTool by hand before calling toJson. Most expectations compare a whole
 * dump, so key order, spacing and punctuation count as much as the values. Each test builds its
 * own objects, and the tests share nothing mutable, so they can run in any order.
 */
#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/app_server/tool_field_schema.h"

#include "harlune_model/apps/app_spec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::app_tool_test {
namespace {

// A small restaurant: every field type once, a linked menu, an order-type choice the site limits, and
// conditional fields, one of them required.
const char* const kLayout = R"j({"name": "Bella",
  "site": {"order_types": "collection"},
  "tables": [
  {"id": "menu", "title": "Menu Dishes", "access": "see", "fields": [{"id": "name", "label": "Name"}]},
  {"id": "orders", "title": "Orders", "access": ["see", "add"], "fields": [
     {"id": "count", "label": "Count", "type": "number"},
     {"id": "total", "label": "Total", "type": "money"},
     {"id": "paid", "label": "Paid", "type": "yesno"},
     {"id": "heat", "label": "Heat", "type": "spice"},
     {"id": "size", "label": "Size", "type": "choice", "options": ["Small", "Large"]},
     {"id": "order_type", "label": "Order type", "type": "choice", "options": ["Delivery", "Collection"]},
     {"id": "day", "label": "Day", "type": "date"},
     {"id": "at", "label": "At", "type": "time"},
     {"id": "when_due", "label": "Due", "type": "datetime"},
     {"id": "dish", "label": "Dish", "type": "link", "link": "menu"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "extras", "label": "Extras", "type": "links", "link": "menu"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "notes", "label": "Notes", "type": "longtext"},
     {"id": "address", "label": "Address", "required": true, "when": {"order_type": ["Delivery", "Both"]}},
     {"id": "gate", "label": "Gate code", "when": {"order_type": ["Delivery"]}},
     {"id": "ghost", "label": "Ghost", "when": {"nowhere": ["x"]}}]}]})j";

struct SchemaCase {
    // Must be the id of a field in the "orders" table of kLayout; an id that is not there fails
    // the lookup check instead of being skipped.
    const char* field;
    // The expected dump, compared byte for byte. The raw strings need the j delimiter because a
    // description such as "Day (YYYY-MM-DD)" holds a closing parenthesis followed by a quote,
    // which would end a plain raw string early.
    const char* schema;
};

class FieldSchemaTest : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(FieldSchemaTest, GivesTheSchemaOfTheFieldType) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(kLayout));
    const FieldSpec* field = spec.table("orders")->fieldNamed(GetParam().field);
    // ASSERT rather than EXPECT, because the next step dereferences the pointer: a missing field
    // ends this case here and prints the id that was not found.
    ASSERT_NE(field, nullptr) << GetParam().field;
    EXPECT_EQ(fieldSchema(spec, *field).dump(), GetParam().schema);
}

// Wording depends on the layout as well as the type: the linked table's title "Menu Dishes"
// appears in lower case as "menu dishes" in the link descriptions. With "qty" set, "items" becomes
// an array of objects in which only "item" is required, while "extras", without it, is an array of
// plain strings. For "order_type", the site's lower-case "collection" keeps the option
// "Collection", in the option's own spelling, and drops "Delivery".
INSTANTIATE_TEST_SUITE_P(
    EveryType, FieldSchemaTest,
    ::testing::Values(
        SchemaCase{"count", R"j({"type":"number","description":"Count"})j"},
        SchemaCase{"total", R"j({"type":"number","description":"Total"})j"},
        SchemaCase{"paid", R"j({"type":"boolean","description":"Paid"})j"},
        SchemaCase{
            "heat",
            R"j({"type":"integer","minimum":0,"maximum":3,"description":"Heat: 0 not spicy, 1 mild, 2 medium, 3 hot"})j"},
        SchemaCase{"size", R"j({"type":"string","enum":["Small","Large"],"description":"Size"})j"},
        // Only the order types the site offers.
        SchemaCase{"order_type", R"j({"type":"string","enum":["Collection"],"description":"Order type"})j"},
        SchemaCase{"day", R"j({"type":"string","description":"Day (YYYY-MM-DD)"})j"},
        SchemaCase{
            "at",
            R"j({"type":"string","description":"At (HH:MM, 24-hour: 9am = 09:00, 7pm = 19:00, 9pm = 21:00)"})j"},
        SchemaCase{"when_due", R"j({"type":"string","description":"Due (YYYY-MM-DD HH:MM, 24-hour)"})j"},
        SchemaCase{"dish",
                   R"j({"type":"string","description":"Dish: the name or id of one of the menu dishes"})j"},
        SchemaCase{
            "items",
            R"j({"type":"array","description":"Items: items from the menu dishes, each with a quantity","items":{"type":"object","properties":{"item":{"type":"string","description":"Name or id"},"qty":{"type":"integer"}},"required":["item"]}})j"},
        SchemaCase{
            "extras",
            R"j({"type":"array","description":"Extras: names or ids of menu dishes","items":{"type":"string"}})j"},
        SchemaCase{"phone", R"j({"type":"string","description":"Phone"})j"},
        SchemaCase{"notes", R"j({"type":"string","description":"Notes"})j"},
        // The schema alone carries no condition note.
        SchemaCase{"address", R"j({"type":"string","description":"Address"})j"}));

struct NoteCase {
    const char* field;
    // The full description after the note is added, not just the note. For a field without a
    // "when", it is simply the label.
    const char* description;
};

class FieldPropertyTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(FieldPropertyTest, AddsTheConditionNote) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(kLayout));
    const FieldSpec* field = spec.table("orders")->fieldNamed(GetParam().field);
    ASSERT_NE(field, nullptr) << GetParam().field;
    // Takes the same spec and field as fieldSchema does; the spec is needed because the note names
    // the controlling field by its label, which is stored on a different field.
    const Json property = fieldProperty(spec, *field);
    EXPECT_EQ(property.at("description").get<std::string>(), GetParam().description);
    // Adding the note must leave the rest of the schema in place. A fixed "string" works here
    // because the fields in these cases are text fields; a case for another type would need its
    // own expected type.
    EXPECT_EQ(property.at("type"), "string");
}

// The note lists the "when" values as written, joined by " / ", and does not filter them by the
// site's order types: "address" still shows "Delivery / Both" although the site offers only
// collection. The "(then required)" ending appears for "address", which is marked required, and
// not for "gate", which has a condition but no such mark.
INSTANTIATE_TEST_SUITE_P(
    Conditions, FieldPropertyTest,
    ::testing::Values(NoteCase{"address", "Address — only for Order type Delivery / Both (then required)"},
                      NoteCase{"gate", "Gate code — only for Order type Delivery"},
                      // No field of the layout has the controlling id: the id stands in for its label.
                      NoteCase{"ghost", "Ghost — only for nowhere x"}, NoteCase{"notes", "Notes"}));

// Both tables have a field with id "kind". The note for "room" in table "b" uses "Kind of visit"
// from table "a", which comes first in the layout, and not "Other kind" from its own table.
// Reordering the tables would therefore change the expected text.
TEST(FieldProperty, ControllingLabelComesFromAnyTableFirstMatchWinning) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"j({"tables": [
      {"id": "a", "title": "A", "fields": [{"id": "kind", "label": "Kind of visit"}]},
      {"id": "b", "title": "B", "fields": [{"id": "kind", "label": "Other kind"},
         {"id": "room", "label": "Room", "type": "number", "when": {"kind": ["Stay"]}}]}]})j"));
    const Json property = fieldProperty(spec, *spec.table("b")->fieldNamed("room"));
    // A number field keeps its type and still gets the note, so conditions are not limited to text
    // fields.
    EXPECT_EQ(property.dump(), R"j({"type":"number","description":"Room — only for Kind of visit Stay"})j");
}

struct DescriptorCase {
    const char* name;
    // Expected in the output in this same order; an empty list means the "required" key is left
    // out altogether, not written as an empty array.
    std::vector<QString> required;
    bool readOnly;
    // Only true leaves a trace, as "harluneAutoApprove":true. False omits the key, unlike
    // readOnly, which is written for both values.
    bool autoApprove;
    const char* json;
};

class DescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorTest, WritesKeysInOrder) {
    AppTool tool;
    tool.name = QString::fromUtf8(GetParam().name);
    tool.description = QStringLiteral("Finds “things” in Café’s list.");
    // "search" is added before "id" on purpose: the dump must list them in insertion order,
    // whereas a container that sorts its keys would put "id" first.
    tool.properties["search"] = Json{{"type", "string"}};
    tool.properties["id"] = Json{{"type", "integer"}};
    for (const QString& each : GetParam().required)
        tool.required.append(each);
    tool.readOnly = GetParam().readOnly;
    tool.autoApprove = GetParam().autoApprove;
    EXPECT_EQ(tool.toJson().dump(), GetParam().json);
}

// The three cases cover none, one and two required names. The last lists "id" before "search", the
// reverse of the order of the properties, which shows that "required" follows its own list.
INSTANTIATE_TEST_SUITE_P(
    Flags, DescriptorTest,
    ::testing::Values(
        DescriptorCase{
            "list_x",
            {},
            true,
            false,
            R"j({"name":"list_x","description":"Finds “things” in Café’s list.","inputSchema":{"type":"object","properties":{"search":{"type":"string"},"id":{"type":"integer"}}},"annotations":{"readOnlyHint":true}})j"},
        DescriptorCase{
            "add_x",
            {QStringLiteral("id")},
            false,
            true,
            R"j({"name":"add_x","description":"Finds “things” in Café’s list.","inputSchema":{"type":"object","properties":{"search":{"type":"string"},"id":{"type":"integer"}},"required":["id"]},"annotations":{"readOnlyHint":false,"harluneAutoApprove":true}})j"},
        DescriptorCase{
            "update_x",
            {QStringLiteral("id"), QStringLiteral("search")},
            false,
            false,
            R"j({"name":"update_x","description":"Finds “things” in Café’s list.","inputSchema":{"type":"object","properties":{"search":{"type":"string"},"id":{"type":"integer"}},"required":["id","search"]},"annotations":{"readOnlyHint":false}})j"}));

// With nothing added to properties, the schema must still hold "properties":{} as an object. A
// null or a missing key would change the dump and fail the comparison.
TEST(AppToolDescriptor, ToolWithoutParametersHasEmptyProperties) {
    AppTool tool;
    tool.name = QStringLiteral("get_hours");
    tool.description = QStringLiteral("Shows the hours.");
    tool.readOnly = true;
    EXPECT_EQ(
        tool.toJson().dump(),
        R"j({"name":"get_hours","description":"Shows the hours.","inputSchema":{"type":"object","properties":{}},"annotations":{"readOnlyHint":true}})j");
}

} // namespace
} // namespace harlune::testing::app_tool_test
