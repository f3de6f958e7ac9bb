/*
 * Runs JSON app layouts through pageSpec, customersOn and mcpAudiences and compares the results
 * with written-out expectations. A layout is parsed, edited as Json where a case needs it, and
 * turned into an AppSpec. For pageSpec, a flag then picks the manager's or the visitor's
 * description, which small lookup helpers walk by table and field id. The tests share nothing but
 * constants, since each parses its own copy of a layout, so they can run in any order.
 */
#include "harlune_apps/app_server/app_description.h"

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::app_description_test {
namespace {

// A restaurant with everything a visitor must not see: a template core, printer settings, a staff-only
// stock table and tables table, manager-only fields and a manager page; beside it public tickets for events
// (places) and bookings of rooms (a booked resource, never a place even though rooms have a capacity).
const char* const kRestaurant = R"({"name": "Casa", "summary": "Pizza.",
  "site": {"order_types": "Collection", "table_qr": "yes", "phone": "020 7946 0000", "print_orders": "no",
           "printers": "[{\"id\":\"bar\",\"name\":\"Bar\",\"link\":\"network\",\"address\":\"10.0.0.2\"}]"},
  "core": {"template": "pizzeria", "pages": ["home"]},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "type": "text"},
     {"id": "price", "type": "money"}, {"id": "cost", "type": "money", "manager_only": true}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "order_type", "type": "choice", "options": ["Delivery", "Collection", "Dine in"]},
     {"id": "table_no", "type": "link", "link": "tables"},
     {"id": "status", "type": "choice", "manager_only": true, "options": ["New", "Done"]}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}]},
  {"id": "stock", "title": "Stock list", "fields": [{"id": "item", "type": "text"}]},
  {"id": "events", "title": "Events", "access": "see", "fields": [{"id": "title", "type": "text"},
     {"id": "capacity", "type": "number"}]},
  {"id": "tickets", "title": "Tickets", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "event", "type": "link", "link": "events"}]},
  {"id": "rooms", "title": "Rooms", "access": "see", "fields": [{"id": "name", "type": "text"},
     {"id": "capacity", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "room", "type": "link", "link": "rooms"}]}],
  "pages": [{"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Casa"}]},
    {"id": "order", "title": "Order", "blocks": [{"type": "form", "table": "orders"}]},
    {"id": "kitchen", "title": "Kitchen", "manager": true, "blocks": [{"type": "list", "table": "orders"}]}]})";

// Suits layouts used as written. Tests that change a setting first parse to Json themselves and
// call AppSpec::fromJson after the edit, because the spec is built from the layout as it stands at
// that moment.
AppSpec specOf(const char* layout) {
    return AppSpec::fromJson(Json::parse(layout));
}

// Keeps the list's order and any duplicates, so comparing the result pins the order of tables,
// fields and pages as well as which ones are there.
std::vector<std::string> idsOf(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& item : list)
        ids.push_back(item.at("id").get<std::string>());
    return ids;
}

// Returns keys in the order Json iterates them, and the expectations depend on that order. They
// are not alphabetical ("name", "summary", "theme"), and for the site they differ from the layout,
// which writes order_types before phone while the description is expected to give phone first.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// The result is a reference into `description`, so it is valid only while that object lives. A
// caller passing a temporary has to copy or compare the result within the same full expression.
const Json& tableIn(const Json& description, const std::string& id) {
    for (const Json& table : description.at("tables"))
        if (table.at("id") == id)
            return table;
    // Throwing makes a wrongly hidden table fail the test with its id in the message, and there
    // would be no object to refer to otherwise.
    throw std::out_of_range("no table " + id);
}

// Same lifetime rule as tableIn: nested as fieldIn(tableIn(d, ...), ...), the reference still
// points into `d`.
const Json& fieldIn(const Json& table, const std::string& id) {
    for (const Json& field : table.at("fields"))
        if (field.at("id") == id)
            return field;
    throw std::out_of_range("no field " + id);
}

// What one kind of caller should get from kRestaurant, each list in its expected order. The fields
// of "menu" and "orders" are spelled out because those two tables hold the manager_only fields,
// "cost" and "status".
struct ViewCase {
    const char* name;
    bool privileged;
    std::vector<std::string> keys;
    std::vector<std::string> siteKeys;
    std::vector<std::string> tables;
    std::vector<std::string> menuFields;
    std::vector<std::string> orderFields;
    std::vector<std::string> orderTypes;
    std::vector<std::string> pages;
};

class PageSpecView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(PageSpecView, ShowsWhatTheCallerMaySee) {
    const ViewCase& c = GetParam();
    const AppSpec spec = specOf(kRestaurant);
    // The key lists below contain no "core" for either caller. That proves something only if the
    // spec really has a core, so the test stops here if parsing dropped it.
    ASSERT_TRUE(spec.core);
    const Json description = pageSpec(c.privileged, spec);

    EXPECT_EQ(keysOf(description), c.keys);
    EXPECT_EQ(description.at("manager"), c.privileged);
    EXPECT_EQ(keysOf(description.at("site")), c.siteKeys);
    EXPECT_EQ(idsOf(description.at("tables")), c.tables);
    EXPECT_EQ(idsOf(tableIn(description, "menu").at("fields")), c.menuFields);
    EXPECT_EQ(idsOf(tableIn(description, "orders").at("fields")), c.orderFields);
    // The layout's site offers just "Collection", so a visitor's choice shrinks from three options
    // to one while the manager still sees all three.
    EXPECT_EQ(
        fieldIn(tableIn(description, "orders"), "order_type").at("options").get<std::vector<std::string>>(),
        c.orderTypes);
    EXPECT_EQ(idsOf(description.at("pages")), c.pages);
    // Who may see what does not change what the page set-up needs to find.
    EXPECT_EQ(description.at("places"), Json::parse(R"(["events"])"));
    // Names the tables and fields that tie an order to a table: "orders" links through its field
    // "table_no" to the table "tables", whose field "number" identifies the row. Both callers must
    // get the same four values.
    EXPECT_EQ(
        description.at("tableQr"),
        Json::parse(R"({"orders": "orders", "tables": "tables", "table": "table_no", "number": "number"})"));
}

// Differs from the visitor's list by one key, "improvePhotos" at the end. A new top-level key in
// the description has to be added here, and to kVisitorKeys if visitors get it too.
const std::vector<std::string> kPrivilegedKeys{"name",    "summary",  "theme",   "look",
                                               "site",    "features", "tables",  "pages",
                                               "manager", "places",   "tableQr", "improvePhotos"};
const std::vector<std::string> kVisitorKeys{"name",   "summary", "theme",   "look",   "site",   "features",
                                            "tables", "pages",   "manager", "places", "tableQr"};

// The last argument turns each case's name into the test's suffix, giving
// Callers/PageSpecView.ShowsWhatTheCallerMaySee/visitor. GoogleTest accepts only letters, digits
// and underscores there, and names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Callers, PageSpecView,
    ::testing::Values(
        ViewCase{.name = "manager",
                 .privileged = true,
                 .keys = kPrivilegedKeys,
                 .siteKeys = {"phone", "table_qr", "order_types", "printers", "print_orders"},
                 .tables = {"menu", "orders", "tables", "stock", "events", "tickets", "rooms", "bookings"},
                 .menuFields = {"name", "price", "cost"},
                 .orderFields = {"name", "items", "order_type", "table_no", "status"},
                 .orderTypes = {"Delivery", "Collection", "Dine in"},
                 .pages = {"home", "order", "kitchen"}},
        ViewCase{.name = "visitor",
                 .privileged = false,
                 .keys = kVisitorKeys,
                 .siteKeys = {"phone", "table_qr", "order_types"},
                 // The table of tables opens to the public as the orders' lookup; the stock list stays shut.
                 .tables = {"menu", "orders", "tables", "events", "tickets", "rooms", "bookings"},
                 .menuFields = {"name", "price"},
                 .orderFields = {"name", "items", "order_type", "table_no"},
                 .orderTypes = {"Collection"},
                 .pages = {"home", "order"}}),
    [](const ::testing::TestParamInfo<ViewCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PageSpec, VisitorFieldsKeepTheirLayoutWhole) {
    const AppSpec spec = specOf(kRestaurant);
    const Json visitor = pageSpec(false, spec);
    // Comparing by position works below because what a visitor loses comes later in the layout:
    // "cost" follows "price" (index 1), and the "kitchen" page follows "order" (index 1). Moving a
    // manager-only entry forward in kRestaurant would shift the visitor's indexes.
    const Json manager = pageSpec(true, spec);
    // Fields a visitor keeps are the manager's, unchanged, apart from the offered order types.
    EXPECT_EQ(tableIn(visitor, "menu").at("fields").at(1), tableIn(manager, "menu").at("fields").at(1));
    EXPECT_EQ(fieldIn(tableIn(visitor, "orders"), "table_no"),
              fieldIn(tableIn(manager, "orders"), "table_no"));
    EXPECT_EQ(tableIn(visitor, "menu").at("access"), tableIn(manager, "menu").at("access"));
    EXPECT_EQ(visitor.at("pages").at(1), manager.at("pages").at(1));
}

struct OrderTypeCase {
    const char* name;
    const char* setting; // nullptr: not set
    std::vector<std::string> visitorOptions;
};

class PageSpecOrderTypes : public ::testing::TestWithParam<OrderTypeCase> {};

TEST_P(PageSpecOrderTypes, VisitorsChooseOnlyOfferedTypes) {
    const OrderTypeCase& c = GetParam();
    Json layout = Json::parse(kRestaurant);
    // kRestaurant already offers "Collection", so the key is removed first. Otherwise the nullptr
    // case would test that value instead of a missing setting.
    layout["site"].erase("order_types");
    if (c.setting)
        layout["site"]["order_types"] = c.setting;
    const AppSpec spec = AppSpec::fromJson(layout);

    // Held by value on purpose: the description returned by pageSpec is a temporary that dies at
    // the end of this statement, and a reference would dangle.
    const Json visitor = fieldIn(tableIn(pageSpec(false, spec), "orders"), "order_type");
    const Json manager = fieldIn(tableIn(pageSpec(true, spec), "orders"), "order_type");
    EXPECT_EQ(visitor.at("options").get<std::vector<std::string>>(), c.visitorOptions);
    EXPECT_EQ(manager.at("options"), Json::parse(R"(["Delivery", "Collection", "Dine in"])"));
}

// With no setting, visitors keep the full choice. The setting spells "Dine-in" with a hyphen and
// the option has a space, yet they must match: "Delivery,Dine-in" leaves "Delivery" and "Dine in".
INSTANTIATE_TEST_SUITE_P(
    Settings, PageSpecOrderTypes,
    ::testing::Values(OrderTypeCase{"unset", nullptr, {"Delivery", "Collection", "Dine in"}},
                      OrderTypeCase{"collection", "Collection", {"Collection"}},
                      OrderTypeCase{"delivery_and_dine_in", "Delivery,Dine-in", {"Delivery", "Dine in"}},
                      OrderTypeCase{
                          "all", "Delivery,Collection,Dine-in", {"Delivery", "Collection", "Dine in"}}),
    [](const ::testing::TestParamInfo<OrderTypeCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The option "Dine in" reads like an order type the site does not offer, but this field is about
// services. Filtering options by their text alone would wrongly drop it.
TEST(PageSpec, ChoicesThatAreNotOrderTypesKeepEveryOption) {
    const AppSpec spec = specOf(R"({"name": "Salon", "site": {"order_types": "Collection"},
      "tables": [{"id": "visits", "title": "Visits", "access": "add", "fields": [
        {"id": "service", "type": "choice", "options": ["Cut", "Colour", "Dine in"]}]}]})");
    EXPECT_EQ(fieldIn(tableIn(pageSpec(false, spec), "visits"), "service").at("options"),
              Json::parse(R"(["Cut", "Colour", "Dine in"])"));
}

TEST(PageSpec, TableQrIsListedWhileSwitchedOffAndMissingWithoutATableSetUp) {
    Json layout = Json::parse(kRestaurant);
    layout["site"].erase("table_qr");
    EXPECT_EQ(pageSpec(false, AppSpec::fromJson(layout)).at("tableQr").at("tables"), "tables");

    // "orders" has no link to another table here, so there is nothing for tableQr to describe. The
    // key is then absent altogether, whereas "places" stays present as an empty array.
    const AppSpec shop = specOf(R"({"name": "Shop", "tables": [{"id": "orders", "title": "Orders",
      "access": "add", "fields": [{"id": "name", "type": "text"}]}]})");
    for (const bool privileged : {true, false}) {
        const Json description = pageSpec(privileged, shop);
        EXPECT_FALSE(description.contains("tableQr")) << privileged;
        EXPECT_FALSE(description.contains("core")) << privileged;
        EXPECT_EQ(description.at("places"), Json::array()) << privileged;
    }
}

// `site` is JSON text for the whole site object, `withOrders` picks the restaurant or a gallery
// without tables, and just the length of the secret varies, not its content.
struct AccountsCase {
    const char* name;
    const char* site;
    bool withOrders;
    int secretLength;
    bool on;
};

class CustomersOn : public ::testing::TestWithParam<AccountsCase> {};

TEST_P(CustomersOn, NeedsAnAudienceAndALongEnoughSecret) {
    const AccountsCase& c = GetParam();
    Json layout = Json::parse(c.withOrders ? kRestaurant : R"({"name": "Gallery", "tables": []})");
    // Replaces the site outright, so none of the restaurant's own settings can influence the
    // result.
    layout["site"] = Json::parse(c.site);
    EXPECT_EQ(customersOn(AppSpec::fromJson(layout), QString(c.secretLength, u'x')), c.on);
}

// The secret's limit lies between 15 characters (off) and 16 (on). "accounts" counts for the
// restaurant but not for the gallery, while the "customers" audience is enough even without
// tables. An empty secret keeps customers off although both reasons are present.
INSTANTIATE_TEST_SUITE_P(
    Sites, CustomersOn,
    ::testing::Values(AccountsCase{"accounts_with_orders", R"({"extras": "accounts"})", true, 16, true},
                      AccountsCase{"short_secret", R"({"extras": "accounts"})", true, 15, false},
                      AccountsCase{"no_secret", R"({"extras": "accounts", "mcp": "customers"})", true, 0,
                                   false},
                      AccountsCase{"accounts_without_orders", R"({"extras": "accounts"})", false, 43, false},
                      AccountsCase{"customer_assistants", R"({"mcp": "team,customers"})", false, 43, true},
                      AccountsCase{"team_assistants_only", R"({"mcp": "team"})", true, 43, false},
                      AccountsCase{"other_extra", R"({"extras": "look2"})", true, 43, false},
                      AccountsCase{"nothing", R"({})", true, 43, false}),
    [](const ::testing::TestParamInfo<AccountsCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(McpAudiences, TrimsAndDropsBlankPieces) {
    AppSpec spec = specOf(R"({"name": "Gallery"})");
    EXPECT_TRUE(mcpAudiences(spec).empty());
    // Set past the setting's cleaning, as an older stored value may read.
    spec.site.emplace_back("mcp", " customers ,, team ,");
    // Splitting at the commas gives " customers ", "", " team " and "", of which two survive
    // trimming. The extra parentheses keep the macro from reading the comma inside the braces as
    // an argument separator.
    EXPECT_EQ(mcpAudiences(spec), (std::set<std::string>{"customers", "team"}));
    // The padded "customers" must count here too. The gallery has no tables and no "extras", so
    // that audience alone switches customers on, with a secret of exactly the shortest accepted
    // length.
    EXPECT_TRUE(customersOn(spec, QString(16, u'k')));
}

} // namespace
} // namespace harlune::testing::app_description_test
