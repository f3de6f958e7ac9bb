/*
 * Checks how an order and its applied offer are read, mainly where the reader is lenient and where
 * it refuses. Missing fields get defaults and amounts may come as text, but an order number of the
 * wrong type throws. The cancelled check works on a normalised status key, so both are tested
 * together.
 */
#include "brenvik_app/src/market/market_applied_offer.h"
#include "brenvik_app/src/market/market_order.h"

#include "brenvik_wire/wire_type_error.h"

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

MarketOrder marketOrderFrom(const char* json) {
    return MarketOrder::fromJson(Json::parse(json));
}

// The key is the status in lower case with spaces turned into underscores, and it is not trimmed.
// "CANCELLED" therefore matches, while a trailing space gives "cancelled_", which does not.
TEST(MarketOrder, CancelledStatuses) {
    struct StatusCase {
        const char* status = "";
        bool cancelled = false;
    };
    const StatusCase cases[] = {
        {"Cancelled", true},   {"canceled", true},          {"cancelling", true}, {"CANCELLED", true},
        {"cancelled ", false}, {"cancel requested", false}, {"accepted", false},  {"", false},
    };
    for (const StatusCase& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        const MarketOrder order = MarketOrder::fromJson(Json{{"status", testCase.status}});
        EXPECT_EQ(order.cancelled(), testCase.cancelled);
    }
    EXPECT_EQ(MarketOrder::fromJson(Json{{"status", "Out for delivery"}}).statusKey(), "out_for_delivery");
    EXPECT_EQ(MarketOrder::fromJson(Json{{"status", "cancelled "}}).statusKey(), "cancelled_");
}

TEST(MarketOrder, Defaults) {
    const MarketOrder order = marketOrderFrom(R"({"refunded_pence": "250"})");
    EXPECT_EQ(order.kind, "order");
    EXPECT_EQ(order.currency, "GBP");
    // A missing id becomes the word "null", not an empty text, because ids are read as texts of
    // whatever value is there.
    EXPECT_EQ(order.id, "null");
    EXPECT_EQ(order.refundedPence, 250);
    EXPECT_EQ(order.payment, OrderPayment::unknown());
    EXPECT_EQ(marketOrderFrom(R"({"kind": "booking", "currency": "EUR", "id": 9})").kind, "booking");
}

TEST(MarketOrder, ReadsThePaymentState) {
    const MarketOrder order = marketOrderFrom(R"({"payment_status": "paid", "payment_state":
        {"state": "part_refunded", "label": "PART REFUNDED", "due_pence": 1000, "paid_pence": 1000,
         "left_pence": 0, "refunded_pence": 300, "currency": "gbp"}})");
    EXPECT_EQ(order.paymentStatus, "paid");
    EXPECT_EQ(order.payment.state, "part_refunded");
    // A payment state with just its name is not half-read: without the amounts the whole of it
    // becomes unknown.
    EXPECT_EQ(marketOrderFrom(R"({"payment_state": {"state": "paid"}})").payment, OrderPayment::unknown());
}

// Strict where the amounts are lenient: the text "12" throws although it could be parsed, while
// 12.5 passes. The error is a wire type error, not the record error that dishes raise.
TEST(MarketOrder, OrderNumberMustBeANumberOrNull) {
    EXPECT_NO_THROW((void)marketOrderFrom(R"({"order_no": 12})"));
    EXPECT_NO_THROW((void)marketOrderFrom(R"({"order_no": 12.5})"));
    EXPECT_NO_THROW((void)marketOrderFrom(R"({"order_no": null})"));
    const char* const bad[] = {R"({"order_no": "12"})", R"({"order_no": true})", R"({"order_no": [12]})"};
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW((void)marketOrderFrom(json), WireTypeError);
    }
}

TEST(MarketAppliedOffer, KeepsTheId) {
    EXPECT_EQ(AppliedOffer::fromJson(Json{{"id", 5}, {"title", "x"}, {"pence", 100}}).id, "5");
    EXPECT_EQ(AppliedOffer::fromJson(Json::object()).id, "null");
}

} // namespace
} // namespace brenvik::market
