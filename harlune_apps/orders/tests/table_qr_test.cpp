#include "harlune_apps/orders/table_qr.h"

#include <gtest/gtest.h>

namespace harlune::testing::table_qr_test {
namespace {

// A layout with an orders table visitors add to, whose link and type fields the cases vary.
AppSpec layout(const char* site, const char* linkField, const char* typeOptions) {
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
        const std::optional<TableQr> qr = TableQr::of(layout(c.site, c.link, c.options), c.evenIfOff);
        if (!c.dineIn) {
            EXPECT_FALSE(qr) << c.name;
            continue;
        }
        ASSERT_TRUE(qr) << c.name;
        EXPECT_EQ(qr->dineIn, c.dineIn) << c.name;
        EXPECT_EQ(qr->orders.id, "orders") << c.name;
        EXPECT_EQ(qr->tables.id, "tables") << c.name;
        EXPECT_EQ(qr->labelField, "number") << c.name;
        EXPECT_EQ(qr->typeField.id, "type") << c.name;
    }
}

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

} // namespace
} // namespace harlune::testing::table_qr_test
