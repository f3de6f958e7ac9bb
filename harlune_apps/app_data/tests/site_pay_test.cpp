/*
 * Checks how SitePay decides whether an app takes card payments and whether a stored record still
 * waits for one. The helpers build tables that qualify by default: visitors may add records, there
 * are order lines with quantities, and a manager-only money field holds the total. The rejected
 * cases then mostly depart from that in one respect, so a failure points at the rule that broke.
 * SitePay::of picks the table, SitePay::paymentField the field within it, and SitePay::pending
 * looks only at a record's JSON.
 */
#include "harlune_apps/app_data/site_pay.h"

#include "harlune_apps/orders/payment_error.h"

#include <type_traits>

#include <gtest/gtest.h>

namespace harlune {
namespace {

// Stops the build, before any test runs, if PaymentError no longer derives from
// platform::UserError.
static_assert(std::is_base_of_v<platform::UserError, PaymentError>);

// The label is copied from f.id, not from the parameter, which has been moved from by then. Only
// the "links" type gets a target table; a "link" field is left without one.
FieldSpec payField(std::string id, std::string type, bool managerOnly = false, bool qty = false) {
    FieldSpec f;
    f.id = std::move(id);
    f.label = f.id;
    f.type = std::move(type);
    f.managerOnly = managerOnly;
    f.qty = qty;
    if (f.type == "links")
        f.link = "menu";
    return f;
}

FieldSpec orderLines() {
    return payField("items", "links", false, true);
}

// Being manager-only is part of what makes this field count as the total; the same field open to
// visitors is rejected below.
FieldSpec total(std::string id = "total") {
    return payField(std::move(id), "money", true);
}

// The defaults describe a table that can qualify. Passing false for add, or true for single, is
// enough to rule it out whatever its fields are.
TableSpec payTable(std::string id, std::vector<FieldSpec> fields, bool add = true, bool single = false) {
    TableSpec t;
    t.id = std::move(id);
    t.access.see = true;
    t.access.add = add;
    t.single = single;
    t.fields = std::move(fields);
    return t;
}

TEST(SitePayOf, FindsTheTableThatTakesCardPayments) {
    const TableSpec menu = payTable("menu", {payField("name", "text"), payField("price", "money")}, false);
    struct Case {
        const char* name;
        std::vector<TableSpec> tables;
        const char* payTableId; // nullptr: no card payments
    };
    // The total's id must match as a whole: "total" and "order_total" count, "totals" and
    // "grand_total" don't. In the case with three tables, enquiries is skipped because visitors
    // may not add to it, and orders wins over catering by coming first.
    const Case cases[] = {
        {"orders with lines and a total", {menu, payTable("orders", {orderLines(), total()})}, "orders"},
        {"order_total", {menu, payTable("orders", {orderLines(), total("order_total")})}, "orders"},
        {"visitors may not add", {menu, payTable("orders", {orderLines(), total()}, false)}, nullptr},
        {"a single record", {payTable("orders", {orderLines(), total()}, true, true)}, nullptr},
        {"no total", {payTable("orders", {orderLines(), payField("notes", "text")})}, nullptr},
        {"the total is not manager-only",
         {payTable("orders", {orderLines(), payField("total", "money")})},
         nullptr},
        {"the total is no money field",
         {payTable("orders", {orderLines(), payField("total", "number", true)})},
         nullptr},
        {"an id that only contains total",
         {payTable("orders", {orderLines(), total("totals"), total("grand_total")})},
         nullptr},
        {"lines without quantities",
         {payTable("orders", {payField("items", "links", false, false), total()})},
         nullptr},
        {"a single link is no order line",
         {payTable("orders", {payField("item", "link", false, true), total()})},
         nullptr},
        {"the first table that qualifies",
         {payTable("enquiries", {orderLines(), total()}, false), payTable("orders", {orderLines(), total()}),
          payTable("catering", {orderLines(), total()})},
         "orders"},
        {"no tables", {}, nullptr},
    };
    for (const Case& c : cases) {
        AppSpec spec;
        spec.tables = c.tables;
        const TableSpec* found = SitePay::of(spec);
        // Both sides turn a null pointer into "none", so no string is ever built from null and a
        // failure prints readable ids.
        EXPECT_EQ(found ? found->id : std::string("none"), c.payTableId ? c.payTableId : "none") << c.name;
    }
}

TEST(SitePayPaymentField, FirstManagerOnlyMoneyTotal) {
    const TableSpec orders =
        payTable("orders", {orderLines(), payField("total", "money"), total("order_total"), total()});
    const FieldSpec* field = SitePay::paymentField(orders);
    ASSERT_NE(field, nullptr);
    // Position decides, not the id: the open total at index 1 is skipped, and order_total at index
    // 2 wins over the plain total at index 3. Comparing addresses shows that the result points
    // into the given table, so it is valid only as long as that table.
    EXPECT_EQ(field, &orders.fields[2]);
    EXPECT_EQ(SitePay::paymentField(payTable("orders", {orderLines()})), nullptr);
}

// Either sign is enough, so a paid record whose acceptance is in state "payment" still counts as
// pending. States match exactly, including case, and both keys need their leading underscore. A
// value of the wrong type, or data that is no object, gives false and must not throw.
TEST(SitePayPending, AwaitingCardPaymentOrAcceptanceWaitingForPayment) {
    struct Case {
        const char* stored;
        bool pending;
    };
    const Case cases[] = {
        {R"({"_pay": {"state": "awaiting", "at": "2025-03-07T18:05:09"}})", true},
        {R"({"_accept": {"state": "payment"}})", true},
        {R"({"_pay": {"state": "paid"}, "_accept": {"state": "payment"}})", true},
        {R"({"_pay": {"state": "paid"}})", false},
        {R"({"_pay": {"state": "expired"}})", false},
        {R"({"_pay": {"state": "authorized"}})", false},
        {R"({"_pay": {"state": "Awaiting"}})", false},
        {R"({"_pay": {"state": ""}})", false},
        {R"({"_pay": {}})", false},
        {R"({"_pay": "awaiting"})", false},
        {R"({"_pay": ["awaiting"]})", false},
        {R"({"_pay": {"state": ["awaiting"]}})", false},
        {R"({"_accept": {"state": "waiting"}})", false},
        {R"({"_accept": "payment"})", false},
        {R"({"pay": {"state": "awaiting"}})", false},
        {R"({})", false},
        {R"(null)", false},
        {R"("awaiting")", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SitePay::pending(Json::parse(c.stored)), c.pending) << c.stored;
}

} // namespace
} // namespace harlune
