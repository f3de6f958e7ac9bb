/*
 * Checks how OrderRoles picks out the fields of a table that play a part in an order, and how it
 * reads amounts from a record. The builders at the top make specs in memory, so nothing here needs
 * a database. Most tests walk a list of cases, a small spec or JSON value beside the result
 * expected for it, and print the case's name or text on failure. Field lookups are compared by id.
 */
#include "harlune_apps/app_data/order_roles.h"

#include <gtest/gtest.h>

#include <cmath>

using harlune::AppSpec;
using harlune::FieldSpec;
using harlune::TableSpec;
namespace OrderRoles = harlune::OrderRoles;

namespace order_roles_test {

// A field is public unless the case says otherwise, so a bare true in the lists below marks a
// manager-only one.
FieldSpec field(std::string id, std::string type, bool managerOnly = false) {
    FieldSpec spec;
    spec.id = std::move(id);
    spec.type = std::move(type);
    spec.managerOnly = managerOnly;
    return spec;
}

// The type has to be "choice" for isDelivery to look at the field at all; the text field case
// below shows the difference.
FieldSpec choice(std::string id, bool managerOnly = false) {
    FieldSpec spec = field(std::move(id), "choice", managerOnly);
    spec.options = {"Delivery", "Collection"};
    return spec;
}

TableSpec table(std::vector<FieldSpec> fields) {
    TableSpec spec;
    spec.id = "t";
    spec.fields = std::move(fields);
    return spec;
}

// A lookup that finds nothing gives null. Turning that into "(none)" lets one string comparison
// cover both outcomes and keeps a failed check from dereferencing null.
std::string idOf(const FieldSpec* field) {
    return field ? field->id : "(none)";
}

TEST(OrderRoles, PriceFieldsAreFoundByTypeAndId) {
    struct Case {
        const char* name;
        std::vector<FieldSpec> fields;
        std::string price, sale, large;
    };
    // Only "money" fields take part. The price is preferably a public field without a sale-like
    // name, wherever it stands: with sale_price before price, price still wins. A lone offer_price
    // becomes the price and leaves the sale role empty, so one field does not fill both roles.
    const std::vector<Case> cases = {
        {"plain price", {field("name", "text"), field("price", "money")}, "price", "(none)", "(none)"},
        {"sale named first still not the price",
         {field("sale_price", "money"), field("price", "money")},
         "price",
         "sale_price",
         "(none)"},
        {"manager-only price passed over for a public one",
         {field("cost", "money", true), field("price", "money")},
         "price",
         "(none)",
         "(none)"},
        {"only sale-named money: it is the price, no sale field",
         {field("offer_price", "money")},
         "offer_price",
         "(none)",
         "(none)"},
        {"only manager-only money", {field("cost", "money", true)}, "cost", "(none)", "(none)"},
        {"manager-only discount is a sale field",
         {field("price", "money"), field("discount_price", "money", true)},
         "price",
         "discount_price",
         "(none)"},
        {"sale pattern is case-sensitive",
         {field("price", "money"), field("Sale", "money")},
         "price",
         "(none)",
         "(none)"},
        {"large price",
         {field("price", "money"), field("price_large", "money")},
         "price",
         "(none)",
         "price_large"},
        {"a number is no price", {field("price", "number")}, "(none)", "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        // The lookups return pointers, so the table is kept in a local that outlives the three
        // checks.
        const TableSpec t = table(c.fields);
        EXPECT_EQ(idOf(OrderRoles::priceField(t)), c.price) << c.name;
        EXPECT_EQ(idOf(OrderRoles::salePriceField(t)), c.sale) << c.name;
        EXPECT_EQ(idOf(OrderRoles::largePriceField(t)), c.large) << c.name;
    }
}

TEST(OrderRoles, OrderFieldsAreFoundByTypeAndId) {
    // The qty flag is what makes a links field hold order lines: "extras" has the same type
    // without it and must be left out.
    FieldSpec lines = field("items", "links");
    lines.qty = true;
    FieldSpec plainLinks = field("extras", "links");
    FieldSpec moreLines = field("drinks", "links");
    moreLines.qty = true;
    const TableSpec orders =
        table({plainLinks, lines, field("total", "money"), field("order_total", "money", true),
               field("Size", "choice"), field("pizza_size", "choice"), moreLines});
    const std::vector<const FieldSpec*> found = OrderRoles::orderLinesFields(orders);
    // ASSERT stops the test here, as the indexing below would read past the end of a shorter
    // vector.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->id, "items");
    EXPECT_EQ(found[1]->id, "drinks");
    EXPECT_EQ(idOf(OrderRoles::totalField(orders)), "order_total"); // the public "total" is not it
    EXPECT_EQ(idOf(OrderRoles::sizeField(orders)), "pizza_size");   // "Size" does not contain "size"
    // Being manager-only money with "total" in its id is not enough: grand_total is not taken.
    EXPECT_EQ(idOf(OrderRoles::totalField(table({field("grand_total", "money", true)}))), "(none)");
}

TEST(OrderRoles, UnitPriceTakesAGenuineSaleOnly) {
    const TableSpec items =
        table({field("name", "text"), field("price", "money"), field("sale_price", "money")});
    struct Case {
        const char* name;
        Json item;
        // Empty means that no usable price exists, which is different from a price of 0.
        std::optional<double> unit;
    };
    // A sale counts when it is above 0 and below the price: 7.25 against 9.5 is taken, 9.5 and 12
    // are not. Without a price, a positive sale stands alone. 1e308 is a finite double and still
    // refused, so being finite is not the test.
    const std::vector<Case> cases = {
        {"no sale", {{"price", 9.5}}, 9.5},
        {"lower sale", {{"price", 9.5}, {"sale_price", 7.25}}, 7.25},
        {"sale of 0 ignored", {{"price", 9.5}, {"sale_price", 0}}, 9.5},
        {"negative sale ignored", {{"price", 9.5}, {"sale_price", -2}}, 9.5},
        {"sale equal to price ignored", {{"price", 9.5}, {"sale_price", 9.5}}, 9.5},
        {"sale above price ignored", {{"price", 9.5}, {"sale_price", 12}}, 9.5},
        {"no price, positive sale", {{"sale_price", 4}}, 4.0},
        {"price as text is no price", {{"price", "9.50"}}, std::nullopt},
        {"nothing", Json::object(), std::nullopt},
        {"an absurd price is no price", {{"price", 1e308}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderRoles::unitPrice(items, c.item), c.unit) << c.name;
}

TEST(OrderRoles, DeliveryIsAPublicChoiceStartingWithDeliver) {
    // kitchen_note offers the same options as type, so only its manager-only flag can keep it from
    // counting.
    const TableSpec orders = table({field("name", "text"), choice("type"), choice("kitchen_note", true)});
    struct Case {
        const char* name;
        Json record;
        bool delivery;
    };
    // The match is on the start of the text and ignores case: "delivery (evening)" counts, "No
    // delivery" does not.
    const std::vector<Case> cases = {
        {"Delivery", {{"type", "Delivery"}}, true},
        {"lower case with more words", {{"type", "delivery (evening)"}}, true},
        {"Collection", {{"type", "Collection"}}, false},
        {"deliver later in the text", {{"type", "No delivery"}}, false},
        {"manager-only choice never counts", {{"kitchen_note", "Delivery"}}, false},
        {"text field never counts", {{"name", "Delivery"}}, false},
        {"missing", Json::object(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderRoles::isDelivery(orders, c.record), c.delivery) << c.name;
}

TEST(OrderRoles, LinesCountWholeItemsAndNameIntegerIds) {
    // A fraction is cut, not rounded: 2.9 gives 2. A quantity that is missing or text counts as
    // one item.
    EXPECT_EQ(OrderRoles::lineQty(Json{{"id", 1}, {"qty", 2.9}}), 2);
    EXPECT_EQ(OrderRoles::lineQty(Json{{"id", 1}}), 1);
    EXPECT_EQ(OrderRoles::lineQty(Json{{"id", 1}, {"qty", "3"}}), 1);
    EXPECT_EQ(OrderRoles::lineId(Json{{"id", 7}}), 7);
    EXPECT_EQ(OrderRoles::lineId(Json{{"id", "7"}}), std::nullopt);
    EXPECT_EQ(OrderRoles::lineId(Json{{"id", 7.5}}), std::nullopt);
    // A line that is a bare number instead of an object gives no id and must not throw.
    EXPECT_EQ(OrderRoles::lineId(Json(7)), std::nullopt);
}

TEST(OrderRoles, DiscountComesFromTheStoredOfferFirst) {
    struct Case {
        const char* name;
        Json record;
        double discount;
    };
    // Pence become pounds, so 250 gives 2.5. The mere presence of "_offer" decides the source:
    // when it is empty, the 900 pence under "offer" are not used. A zero, negative or text
    // discount gives 0.
    const std::vector<Case> cases = {
        {"stored offer", {{"_offer", {{"discount_pence", 250}}}}, 2.5},
        {"view's offer", {{"offer", {{"discount_pence", 125}}}}, 1.25},
        {"stored offer wins",
         {{"_offer", {{"discount_pence", 100}}}, {"offer", {{"discount_pence", 900}}}},
         1.0},
        {"stored offer without discount hides the view's",
         {{"_offer", Json::object()}, {"offer", {{"discount_pence", 900}}}},
         0.0},
        {"zero", {{"_offer", {{"discount_pence", 0}}}}, 0.0},
        {"negative", {{"_offer", {{"discount_pence", -300}}}}, 0.0},
        {"text", {{"_offer", {{"discount_pence", "300"}}}}, 0.0},
        {"no offer", Json::object(), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(OrderRoles::discountOf(c.record), c.discount) << c.name;
}

TEST(OrderRoles, SiteNumbersKeepOnlyDigitsAndPoints) {
    struct Case {
        const char* text;
        double number;
    };
    // Other characters are dropped before parsing, so "1,000" reads as 1000 and a minus sign
    // disappears, making -3 into 3. What is left must be one number: "2.5.0" keeps both points and
    // gives 0.
    const std::vector<Case> cases = {
        {"£2.50", 2.5}, {"1,000", 1000}, {"−3", 3}, {"-3", 3}, {"2.5.0", 0}, {"free", 0}, {"", 0}, {"15", 15},
    };
    for (const Case& c : cases) {
        AppSpec spec;
        spec.site = {{"delivery_fee", c.text}};
        EXPECT_DOUBLE_EQ(OrderRoles::siteNumber(spec, "delivery_fee"), c.number) << c.text;
    }
    // A key the site does not have reads as 0, like an empty text.
    EXPECT_DOUBLE_EQ(OrderRoles::siteNumber(AppSpec{}, "min_order"), 0);
}

} // namespace order_roles_test
