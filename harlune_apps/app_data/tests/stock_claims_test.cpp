/*
 * Checks how much stock an order ties up and which fields of a table say what is left or gone. The
 * helpers build a small shop layout in memory, and the claim tests hand it an order as JSON and
 * read the result back by table and item id. The field tests skip orders and put hand-made tables
 * straight to the lookups. No store or server takes part.
 */
#include "harlune_apps/app_data/stock_claims.h"

#include <gtest/gtest.h>

using harlune::AppSpec;
using harlune::FieldSpec;
using harlune::StockClaims;
using harlune::TableSpec;
namespace StockFields = harlune::StockFields;

namespace stock_claims_test {

FieldSpec field(std::string id, std::string type, std::string label = {}) {
    FieldSpec spec;
    spec.id = std::move(id);
    spec.type = std::move(type);
    spec.label = std::move(label);
    return spec;
}

// Builds a field of order lines: link names the table whose ids the lines carry, so a claim on
// "items" is counted against "dishes".
FieldSpec lines(std::string id, std::string link) {
    FieldSpec spec = field(std::move(id), "links");
    spec.link = std::move(link);
    spec.qty = true;
    return spec;
}

TableSpec table(std::string id, std::vector<FieldSpec> fields) {
    TableSpec spec;
    spec.id = std::move(id);
    spec.fields = std::move(fields);
    return spec;
}

// Dishes keep a count, drinks do not; orders name both.
AppSpec shop() {
    // Only "dishes" has a "stock" number. That one field decides that its lines claim anything, so
    // adding one to "drinks" would break the expectations below.
    AppSpec spec;
    FieldSpec status = field("status", "choice");
    status.options = {"New", "Cancelled", "Refunded", "Done"};
    spec.tables = {
        table("dishes", {field("name", "text"), field("price", "money"), field("stock", "number")}),
        table("drinks", {field("name", "text"), field("price", "money")}),
        table("orders", {field("name", "text"), lines("items", "dishes"), lines("drinks", "drinks"), status}),
    };
    return spec;
}

TEST(StockClaims, LinesOfStockKeepingTablesAddUpPerItem) {
    const AppSpec spec = shop();
    // Item 5 appears twice: 2 plus 2.9 cut down to 2 gives 4. Item 3 has no qty and counts as 1.
    // The line whose id is the text "4" and the bare string are skipped.
    const Json order = {{"items",
                         {{{"id", 5}, {"qty", 2}},
                          {{"id", 3}},
                          {{"id", 5}, {"qty", 2.9}},
                          {{"id", "4"}, {"qty", 9}},
                          "stray",
                          {{"id", 6}, {"qty", -4}}}},
                        {"drinks", {{{"id", 1}, {"qty", 3}}}}};
    const StockClaims claims = StockClaims::of(spec, *spec.table("orders"), order);
    EXPECT_EQ(claims.tables(), QStringList{"dishes"});
    // Items come in order of first appearance, without repeats. Item 6 is listed although its
    // quantity ends at 0.
    EXPECT_EQ(claims.items("dishes"), (std::vector<qint64>{5, 3, 6}));
    EXPECT_EQ(claims.quantity("dishes", 5), 4);
    EXPECT_EQ(claims.quantity("dishes", 3), 1);
    EXPECT_EQ(claims.quantity("dishes", 6), 0); // a negative line gives no stock back
    EXPECT_EQ(claims.quantity("drinks", 1), 0);
}

TEST(StockClaims, EndedOrdersAndEmptyRecordsClaimNothing) {
    const AppSpec spec = shop();
    // A reference into spec, which therefore has to stay alive for the whole test.
    const TableSpec& orders = *spec.table("orders");
    const Json lines = Json::array({{{"id", 5}, {"qty", 2}}});
    struct Case {
        const char* status;
        bool claims;
    };
    // The status text is judged by the words in it, whatever their case and position, and need not
    // be one of the field's options: "Declined" is not in the layout. "Done" still claims, because
    // the goods did leave the stock.
    const std::vector<Case> cases = {
        {"New", true},       {"Cancelled", false}, {"CANCELLED by phone", false},
        {"Declined", false}, {"rejected", false},  {"Part refunded", false},
        {"Done", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StockClaims::of(spec, orders, Json{{"items", lines}, {"status", c.status}}).isEmpty(),
                  !c.claims)
            << c.status;
    // Neither an empty object nor a null record has lines to read, and both must come back empty
    // rather than throw.
    EXPECT_TRUE(StockClaims::of(spec, orders, Json::object()).isEmpty());
    EXPECT_TRUE(StockClaims::of(spec, orders, Json()).isEmpty());
}

TEST(StockFields, ItemRolesAreFoundByTypeAndId) {
    FieldSpec status = field("status", "choice");
    status.options = {"For sale", "Under offer", "Let agreed"};
    FieldSpec privateStatus = status;
    privateStatus.managerOnly = true;
    // "Stock" stands before "stock_qty", so a lookup that ignored case would return the wrong
    // field.
    const TableSpec items =
        table("items", {field("name", "text"), field("Stock", "number"), field("stock_qty", "number"),
                        field("in_stock", "yesno"), field("SOLD_out", "yesno"), status});
    EXPECT_EQ(StockFields::quantityField(items)->id, "stock_qty"); // the id is case-sensitive
    EXPECT_EQ(StockFields::flagField(items)->id, "in_stock");
    EXPECT_EQ(StockFields::inStockFlag(items)->id, "in_stock");
    // Unlike the quantity id, the sold flag is found in mixed case.
    EXPECT_EQ(StockFields::soldFlag(items)->id, "SOLD_out");
    // The status field qualifies through its option "Let agreed"; the same field marked
    // managerOnly is passed over in the next check.
    EXPECT_EQ(StockFields::goneStatus(items)->id, "status");
    EXPECT_EQ(StockFields::goneStatus(table("x", {privateStatus})), nullptr);

    // Availability is also read from the label.
    const TableSpec labelled = table("rooms", {field("open", "yesno", "Available to book")});
    EXPECT_EQ(StockFields::inStockFlag(labelled)->id, "open");
    // A label alone makes an in-stock flag but not a flagField, so the two lookups can differ for
    // one table.
    EXPECT_EQ(StockFields::flagField(labelled), nullptr);

    // The whole text has to match, in any case: "Sold STC" is gone, while "Sold out" and "Let
    // agreed" with a trailing line break are not.
    for (const char* gone : {"Sold", "let", "Sold STC", "Let agreed"})
        EXPECT_TRUE(StockFields::isGone(QString::fromUtf8(gone))) << gone;
    for (const char* open : {"Under offer", "For sale", "Sold out", "Let agreed\n", ""})
        EXPECT_FALSE(StockFields::isGone(QString::fromUtf8(open))) << open;
}

} // namespace stock_claims_test
