/*
 * Checks which tables get caller tools and what the resulting schemas say, word for word where the
 * model reads them. Most tests read the shared layout from diner(); the conditional-field test
 * parses and edits a copy of its own. Tools are picked by position, so find, change, cancel and
 * chase must keep that order. The find and change schemas are compared as dumped text, which makes
 * the order of keys part of what is tested.
 */
#include "harlune_apps/caller_tools/caller_tool_schemas.h"

#include "harlune_apps/caller_tools/tests/caller_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::caller_tool_schemas_test {
namespace {

// Parsed on the first call and kept for the whole run, so the reference stays valid in each test.
// It is const and shared: a test that needs another setting alters a copy.
const AppSpec& diner() {
    static const AppSpec spec = AppSpec::fromJson(Json::parse(kCallerDiner));
    return spec;
}

QStringList namesOf(const std::vector<AppTool>& tools) {
    QStringList names;
    for (const AppTool& tool : tools)
        names << tool.name;
    return names;
}

TEST(CallerToolSchemasTest, OnlyListTablesThePublicAddsToWithAPhoneField) {
    EXPECT_TRUE(offersCallerTools(*diner().table("orders")));
    EXPECT_TRUE(offersCallerTools(*diner().table("bookings")));
    EXPECT_FALSE(offersCallerTools(*diner().table("dishes")));
    // Each variant starts from orders, which passes above, and alters one property, so a failure
    // points at that property alone.
    TableSpec single = *diner().table("orders");
    single.single = true;
    EXPECT_FALSE(offersCallerTools(single));
    TableSpec closed = *diner().table("orders");
    closed.access.add = false;
    EXPECT_FALSE(offersCallerTools(closed));
    // A manager-only phone field still counts.
    TableSpec hidden = *diner().table("orders");
    // Index 1 is the phone field of orders, fixed by the order of fields in the layout. If a field
    // were inserted before it, this would hide some other field and still pass.
    hidden.fields[1].managerOnly = true;
    EXPECT_TRUE(offersCallerTools(hidden));
}

TEST(CallerToolSchemasTest, TheOrdersToolsAsTheModelReadsThem) {
    const std::vector<AppTool> tools = callerToolSchemas(diner(), *diner().table("orders"));
    EXPECT_EQ(namesOf(tools),
              (QStringList{QStringLiteral("find_my_orders"), QStringLiteral("change_my_orders"),
                           QStringLiteral("cancel_my_orders"), QStringLiteral("chase_my_orders")}));
    // The details an order can be matched by. find_my_orders takes these and nothing else;
    // change_my_orders lists them after id.
    const Json common = Json::parse(R"json({
      "phone": {"type": "string", "description": "Filled in by the call: the number it comes from"},
      "name": {"type": "string", "description": "The name it is under, ONLY as the caller said it (never one you suggested)"},
      "postcode": {"type": "string", "description": "Its delivery postcode, ONLY as the caller said it"},
      "order_number": {"type": "string", "description": "Its order number, ONLY as the caller said it (e.g. 12)"}})json");
    Json find = Json::parse(R"json({"name": "find_my_orders",
      "description": "Looks up the caller's EXISTING orders in Harbour Diner: its status, timeline, the time given, and how far away the delivery driver is — for \"where is my order?\", \"when is my booking?\", \"change/cancel my …\". Use it before saying anything about theirs. Calling from the number on it is enough to read it. From another or a withheld number: the order number AND the name or postcode the caller said.",
      "inputSchema": {"type": "object", "properties": {}}, "annotations": {"readOnlyHint": true}})json");
    find["inputSchema"]["properties"] = common;
    EXPECT_EQ(tools[0].toJson().dump(), find.dump());

    const Json items = Json::parse(
        R"json({"type": "object", "properties": {"item": {"type": "string", "description": "Name or id"}, "qty": {"type": "integer"}}, "required": ["item"]})json");
    Json change = Json::parse(R"json({"name": "change_my_orders",
      "description": "Changes one of the caller's own orders in Harbour Diner (a new time or day, more people, other items, a note…) instead of making a new one. Give only what changes. Needs the number on it (the call's) AND one detail the caller said themselves: the name it is under, its postcode or its order number. Never say that detail first.",
      "inputSchema": {"type": "object", "properties": {"id": {"type": "integer", "description": "Its id, from find_my_orders (leave out if they have only one)"}}},
      "annotations": {"readOnlyHint": false, "harluneAutoApprove": true}})json");
    // A reference into change, so the lines below edit the expected schema in place. Their order
    // matters, because Json keeps keys as inserted: id, the four matching details, the order's own
    // fields, then add_items and remove_items.
    Json& properties = change["inputSchema"]["properties"];
    properties.update(common);
    properties["address"] = {{"type", "string"}, {"description", "Delivery address"}};
    // items replaces the whole list while add_items and remove_items adjust it, yet all three
    // share one element shape, in which qty may be left out.
    properties["items"] = {{"type", "array"},
                           {"description",
                            "Items: the WHOLE list as it should be. To add or take out a few, use "
                            "add_items / remove_items instead."},
                           {"items", items}};
    properties["type"] = {{"type", "string"}, {"enum", {"Collection", "Delivery"}}, {"description", "Type"}};
    properties["pickup"] = {
        {"type", "string"},
        {"description", "Your time (today) (HH:MM, 24-hour: 9am = 09:00, 7pm = 19:00, 9pm = 21:00)"}};
    properties["note"] = {{"type", "string"}, {"description", "Note"}};
    properties["add_items"] = {
        {"type", "array"}, {"description", "Items to add to what is already in it"}, {"items", items}};
    properties["remove_items"] = {{"type", "array"},
                                  {"description", "Items to take out (qty: how many; left out: all of them)"},
                                  {"items", items}};
    EXPECT_EQ(tools[1].toJson().dump(), change.dump());

    EXPECT_EQ(
        tools[2].description,
        QStringLiteral(
            "Cancels one of the caller's own orders in Harbour Diner, after they confirmed which one, by "
            "the business's rules. Needs the number on it (the call's) AND one detail the caller said "
            "themselves: the name it is under, its postcode or its order number. Never say that "
            "detail first."));
    const Json cancel = tools[2].toJson();
    // Five matches id plus the four matching details, which leaves no room for order fields such
    // as address or items.
    EXPECT_EQ(cancel["inputSchema"]["properties"].size(), 5u);
    EXPECT_EQ(cancel["annotations"], (Json{{"readOnlyHint", false}, {"harluneAutoApprove", true}}));
    const Json chase = tools[3].toJson();
    EXPECT_EQ(
        chase["description"],
        "Passes an urgent note about the caller's own order to Harbour Diner's team now, as staff would: a "
        "late "
        "delivery, a change or cancellation only a person can make, a complaint, a refund question. "
        "callback: "
        "true asks a person to call them back on the number on it — that works even when the caller can't be "
        "verified (they are told nothing about it).");
    // The same key has two meanings: here note is the message for the team, in change_my_orders it
    // is the order's own Note field.
    EXPECT_EQ(chase["inputSchema"]["properties"]["note"],
              (Json{{"type", "string"}, {"description", "What they need, in a sentence (for the team)"}}));
    EXPECT_EQ(
        chase["inputSchema"]["properties"]["callback"],
        (Json{{"type", "boolean"}, {"description", "A person should call them back on the number on it"}}));
    // Looks at the top level only. The element shape inside items does require "item", but no
    // argument of a tool is mandatory, so a call may arrive with none of them.
    for (const AppTool& tool : tools)
        EXPECT_FALSE(tool.toJson()["inputSchema"].contains("required")) << tool.name.toStdString();
}

TEST(CallerToolSchemasTest, BookingsSpeakOfTheirTitleAndOfferNoItemsOrPostcode) {
    const std::vector<AppTool> tools = callerToolSchemas(diner(), *diner().table("bookings"));
    Json keys = Json::array();
    const Json change = tools[1].toJson();
    // Walks the keys in stored order, so this pins both the set and the sequence. Neither postcode
    // nor order_number appears, and find is left with two properties where orders has four.
    for (const auto& [key, value] : change["inputSchema"]["properties"].items())
        keys.push_back(key);
    EXPECT_EQ(keys, Json::parse(R"json(["id", "phone", "name", "table", "day", "time", "guests"])json"));
    EXPECT_EQ(tools[0].toJson()["inputSchema"]["properties"].size(), 2u);
    // The dash follows the business name at once: the part about status, timeline and driver that
    // orders has in that place is absent for bookings.
    EXPECT_TRUE(tools[0].description.startsWith(
        QStringLiteral("Looks up the caller's EXISTING bookings in Harbour Diner — for ")));
    EXPECT_TRUE(tools[3].description.startsWith(
        QStringLiteral("Passes an urgent note about the caller's own bookings to Harbour Diner's team now")));
}

TEST(CallerToolSchemasTest, AConditionalFieldCarriesItsNote) {
    Json layout = Json::parse(kCallerDiner);
    // Table 1 is orders and field 4 its address. Both edits must come before fromJson, which
    // builds the spec from the layout as it stands then.
    layout["tables"][1]["fields"][4]["when"] = {{"type", Json::array({"Delivery"})}};
    layout["tables"][1]["fields"][4]["required"] = true;
    const AppSpec spec = AppSpec::fromJson(layout);
    const Json change = callerToolSchemas(spec, *spec.table("orders"))[1].toJson();
    // The note is built from the condition: the label of the field it depends on (Type), the
    // accepted value (Delivery), and "then required" because required is set too.
    EXPECT_EQ(change["inputSchema"]["properties"]["address"]["description"],
              "Delivery address — only for Type Delivery (then required)");
}

} // namespace
} // namespace harlune::testing::caller_tool_schemas_test
