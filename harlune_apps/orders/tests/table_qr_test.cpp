/*
 * Checks when a site layout supports ordering at the table, and which of its tables and fields are
 * then used. Each test turns JSON into an AppSpec and hands it to TableQr::of, which gives nothing
 * unless visitors can add to a table that has a public link to "tables" and a choice field with a
 * dine-in option. Its second argument asks for the set-up even if the site's switch is off, and
 * most tests pass true so that only the layout decides. The final test takes a set-up found this
 * way and asks it which order values mean table service.
 */
#include "harlune_apps/orders/table_qr.h"

#include "harlune_apps/orders/staff_access.h"

#include <gtest/gtest.h>

namespace harlune::testing::table_qr_test {
namespace {

// A layout with an orders table visitors add to, whose link and type fields the cases vary.
AppSpec layout(const char* site, const char* linkField, const char* typeOptions) {
    // The arguments are pasted in as raw JSON, so site must be an object, linkField a whole field
    // object and typeOptions an array. The notes table comes first and accepts additions but has
    // no link, so the search has to pass over it to reach orders.
    const std::string text = std::string(R"({"name": "Cafe", "site": )") + site + R"(, "tables": [
        {"id": "notes", "title": "Notes", "access": ["add"], "fields": [{"id": "text", "type": "text"}]},
        {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
            )" + linkField + R"(,
            {"id": "type", "type": "choice", "options": )" +
                             typeOptions + R"(}]},
        {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"},
                                                      {"id": "seats", "type": "number"}]}]})";
    return AppSpec::fromJson(Json::parse(text));
}

const char* const publicLink = R"({"id": "table", "type": "link", "link": "tables"})";

// The switch counts only as the exact text "yes"; "Yes" and a missing value are both off. The link
// is recognised by the table it points to, so a field called seat that links to "tables" qualifies
// as well.
TEST(TableQr, FindsTheSetUpAndWhetherItIsSwitchedOn) {
    const struct {
        const char* name;
        const char* site;
        const char* link;
        const char* options;
        bool evenIfOff;
        const char* dineIn; // nullptr: none
    } cases[] = {
        {"on", R"({"table_qr": "yes"})", publicLink, R"(["Collection", "Delivery", "Eat in"])", false,
         "Eat in"},
        {"a capital Yes is off", R"({"table_qr": "Yes"})", publicLink, R"(["Eat in"])", false, nullptr},
        {"unset is off", "{}", publicLink, R"(["Eat in"])", false, nullptr},
        {"off, asked even if off", "{}", publicLink, R"(["Table service"])", true, "Table service"},
        {"a manager-only link does not qualify", "{}",
         R"({"id": "table", "type": "link", "link": "tables", "managerOnly": true})", R"(["Eat in"])", true,
         nullptr},
        {"the target's id names the table", "{}", R"({"id": "seat", "type": "link", "link": "tables"})",
         R"(["Dine in"])", true, "Dine in"},
        {"no dine-in option", "{}", publicLink, R"(["Collection", "Delivery"])", true, nullptr},
    };
    for (const auto& c : cases) {
        // The layout is a temporary that is gone after this statement, so the result has to own
        // its tables and fields and must not refer back into the AppSpec.
        const std::optional<TableQr> qr = TableQr::of(layout(c.site, c.link, c.options), c.evenIfOff);
        if (!c.dineIn) {
            EXPECT_FALSE(qr) << c.name;
            continue;
        }
        // ASSERT ends the whole test, leaving out the remaining cases, because the lines below
        // would otherwise read from an empty optional.
        ASSERT_TRUE(qr) << c.name;
        EXPECT_EQ(qr->dineIn, c.dineIn) << c.name;
        EXPECT_EQ(qr->orders.id, "orders") << c.name;
        EXPECT_EQ(qr->tables.id, "tables") << c.name;
        EXPECT_EQ(qr->labelField, "number") << c.name;
        EXPECT_EQ(qr->typeField.id, "type") << c.name;
    }
}

// The takeaway table has the right link but only Collection to choose from, so the search moves on
// to orders. There "Eat-in" is taken as the first fitting option, spelled as the layout has it,
// and the choice field may have another id than "type".
TEST(TableQr, TakesTheFirstTableThatHasADineInOption) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"name": "Cafe", "tables": [
        {"id": "takeaway", "title": "Takeaway", "access": ["add"], "fields": [
            {"id": "table", "type": "link", "link": "tables"},
            {"id": "type", "type": "choice", "options": ["Collection"]}]},
        {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
            {"id": "table", "type": "link", "link": "tables"},
            {"id": "how", "type": "choice", "options": ["Collection", "Eat-in", "Table"]}]},
        {"id": "tables", "title": "Tables", "fields": [{"id": "name", "type": "text"}]}]})"));
    const std::optional<TableQr> qr = TableQr::of(spec, true);
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->orders.id, "orders");
    EXPECT_EQ(qr->dineIn, "Eat-in");
    EXPECT_EQ(qr->link.id, "table");
}

// Each layout misses one requirement, so a failure points to the check that was lost. The key
// manager_only is expected to hide a field here just as managerOnly does in the earlier cases.
TEST(TableQr, LayoutsThatDoNotQualify) {
    const struct {
        const char* name;
        const char* layout;
    } cases[] = {
        {"visitors cannot add orders", R"({"name": "Cafe", "tables": [
            {"id": "orders", "title": "Orders", "access": ["see"], "fields": [
                {"id": "table", "type": "link", "link": "tables"},
                {"id": "type", "type": "choice", "options": ["Eat in"]}]},
            {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}]}]})"},
        {"the type field is manager-only", R"({"name": "Cafe", "tables": [
            {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
                {"id": "table", "type": "link", "link": "tables"},
                {"id": "type", "type": "choice", "options": ["Eat in"], "manager_only": true}]},
            {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}]}]})"},
        {"the link's target is missing", R"({"name": "Cafe", "tables": [
            {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
                {"id": "table", "type": "link", "link": "tables"},
                {"id": "type", "type": "choice", "options": ["Eat in"]}]}]})"},
        {"the link is not to tables", R"({"name": "Cafe", "tables": [
            {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
                {"id": "guest", "type": "link", "link": "people"},
                {"id": "type", "type": "choice", "options": ["Eat in"]}]},
            {"id": "people", "title": "People", "fields": [{"id": "name", "type": "text"}]}]})"},
        {"the dine-in option is on a text field", R"({"name": "Cafe", "tables": [
            {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
                {"id": "table", "type": "link", "link": "tables"},
                {"id": "type", "type": "text", "options": ["Eat in"]}]},
            {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}]}]})"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(TableQr::of(AppSpec::fromJson(Json::parse(c.layout)), true)) << c.name;
}

TEST(TableQr, TheNumberOfATableIsTheFirstFieldOfTheTables) {
    // The first field names the table even where a visitor does not see it, unlike the label that lists
    // of records use.
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"name": "Cafe", "tables": [
        {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
            {"id": "table", "type": "link", "link": "tables"},
            {"id": "type", "type": "choice", "options": ["Eat in"]}]},
        {"id": "tables", "title": "Tables", "fields": [
            {"id": "code", "type": "text", "manager_only": true}, {"id": "name", "type": "text"}]}]})"));
    const std::optional<TableQr> qr = TableQr::of(spec, true);
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->numberField(), "code");
    // Compares addresses, not texts: numberField() hands out the member itself and not a copy, so
    // its reference is good only as long as qr lives.
    EXPECT_EQ(&qr->numberField(), &qr->labelField);
}

TEST(TableQr, TheOrdersTableNeedNotBeTheOneStaffSee) {
    // Staff work on the first table with dish lines and a status; table ordering takes the first one with a
    // link to the tables and a dine-in choice.
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"name": "Cafe", "tables": [
        {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}, {"id": "price", "type": "money"}]},
        {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
            {"id": "items", "type": "links", "link": "menu", "qty": true},
            {"id": "type", "type": "choice", "options": ["Collection", "Eat in"]},
            {"id": "status", "type": "choice", "options": ["New", "Ready"]}]},
        {"id": "table_orders", "title": "Table orders", "access": ["add"], "fields": [
            {"id": "table", "type": "link", "link": "tables"},
            {"id": "service", "type": "choice", "options": ["Table service"]}]},
        {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}]}]})"));
    // The StaffAccess object ends with this statement, so the pointer it returns has to lead into
    // spec, which lives until the end of the test.
    const TableSpec* staffOrders = StaffAccess(spec).ordersTable();
    ASSERT_TRUE(staffOrders);
    EXPECT_EQ(staffOrders->id, "orders");
    const std::optional<TableQr> qr = TableQr::of(spec, true);
    ASSERT_TRUE(qr);
    // The orders table offers "Eat in" too, but its only link field goes to the menu, so it is
    // passed over although staff work with it.
    EXPECT_EQ(qr->orders.id, "table_orders");
    EXPECT_EQ(qr->dineIn, "Table service");
}

// The value is compared as a whole, ignoring case and the white space around it: "  Eat In " is
// trimmed and matches "Eat in". Space inside the text does count, so "Eatin" fails, as does the
// longer "Eat in later".
TEST(TableQr, WhichOrderTypesAskForTableService) {
    const std::optional<TableQr> qr =
        TableQr::of(layout("{}", publicLink, R"(["Collection", "Delivery", "Eat in"])"), true);
    ASSERT_TRUE(qr);
    const struct {
        const char* name;
        // Kept as JSON because the value need not be text. A number, null, true or a list gives
        // false without an error, even when the list holds the right words.
        Json value;
        bool table;
    } cases[] = {
        {"as written", "Eat in", true},
        {"lower case", "eat in", true},
        {"spaces around", "  Eat In ", true},
        {"line breaks around", "\nEAT IN\t", true},
        {"another type", "Collection", false},
        {"a longer text", "Eat in later", false},
        {"without its space", "Eatin", false},
        {"empty", "", false},
        {"a number", 5, false},
        {"null", nullptr, false},
        {"true", true, false},
        {"a list holding it", Json::array({"Eat in"}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qr->isTableChoice(c.value), c.table) << c.name;
}

} // namespace
} // namespace harlune::testing::table_qr_test
