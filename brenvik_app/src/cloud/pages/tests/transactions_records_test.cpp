/*
 * Pins how an answer's JSON becomes a WebsiteTakings record, without any request. Missing keys
 * fall back to zero or to nothing, while a value of the wrong kind makes the whole parse throw. A
 * few places pass over odd entries instead, and the tests fix which ones do.
 */
#include "brenvik_app/src/cloud/pages/transactions/website_takings.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(WebsiteTakings, AnEmptyAnswerIsAnEmptyMonth) {
    // An absent cursor stays an empty optional, which is how a caller knows there is no further
    // page.
    const WebsiteTakings takings = WebsiteTakings::fromJson(Json::object());
    EXPECT_EQ(takings.totals.payments, 0);
    EXPECT_EQ(takings.totals.net, 0);
    EXPECT_TRUE(takings.totals.byBasis.empty());
    EXPECT_TRUE(takings.transactions.empty());
    EXPECT_FALSE(takings.mode);
    EXPECT_FALSE(takings.next);
    EXPECT_FALSE(takings.feeScope);
    EXPECT_FALSE(takings.minimum);
    EXPECT_TRUE(takings.charges.empty());
    EXPECT_TRUE(takings.from.isEmpty());
}

TEST(WebsiteTakings, ReadsTotalsBasesInTheirFixedOrderChargesAndPaging) {
    // Mixes good values with odd ones that must not fail the answer: a fraction, a number as a
    // date and entries that are not objects.
    const WebsiteTakings takings = WebsiteTakings::fromJson(Json::parse(R"({
        "totals": {"payments": 3, "taken": 4500.9, "refunded": 100, "fees": 150, "payment_fees": 40, "net": 4250,
                   "charges": 75, "staff_tip_pence": 5, "service_charge_pence": 6, "platform_refunded": 7,
                   "recovery_pending": 8,
                   "byBasis": {"market": {"label": "Market", "payments": 1, "taken": 500, "fees": 50},
                               "own_remote": "skip", "website": {"payments": 2, "taken": 4000, "fees": 100}}},
        "from": "2026-03-01", "to": 20260331,
        "transactions": [{"amount": 1200, "order": 12345678}],
        "mode": "test", "next": "c2",
        "fee_scope": {"payment": "Stripe", "rows": [{"component": "Website", "commission": "0%"}, 5]},
        "minimum": {"minimum": 2000, "fees": 150, "charge": 1850},
        "charges": [{"amount": 75, "status": "owed", "at": "2026-03-05T10:00:00Z", "description": "Twilio"},
                    "not a charge", {"amount": 10, "currency": "eur"}]})"));
    EXPECT_EQ(takings.totals.payments, 3);
    // The fraction is cut off, not rounded: 4500.9 becomes 4500.
    EXPECT_EQ(takings.totals.taken, 4500);
    EXPECT_EQ(takings.totals.paymentFees, 40);
    EXPECT_EQ(takings.totals.charges, 75);
    EXPECT_EQ(takings.totals.recoveryPending, 8);
    // The own_remote entry is text and not an object, so it is skipped.
    ASSERT_EQ(takings.totals.byBasis.size(), 2u);
    // Website comes first although the JSON names market first. It has no label, so its key serves
    // as one.
    EXPECT_EQ(takings.totals.byBasis[0].basis, QStringLiteral("website"));
    EXPECT_EQ(takings.totals.byBasis[0].label, QStringLiteral("website"));
    EXPECT_EQ(takings.totals.byBasis[1].label, QStringLiteral("Market"));
    EXPECT_EQ(takings.totals.byBasis[1].fees, 50);
    // A day sent as a number is taken as its digits.
    EXPECT_EQ(takings.to, QStringLiteral("20260331"));
    ASSERT_EQ(takings.transactions.size(), 1u);
    EXPECT_EQ(takings.transactions[0].order, 12345678);
    EXPECT_EQ(takings.mode, QStringLiteral("test"));
    EXPECT_EQ(takings.next, QStringLiteral("c2"));
    ASSERT_TRUE(takings.feeScope);
    // The stray 5 among the rows is left out.
    EXPECT_EQ(takings.feeScope->rows.size(), 1u);
    ASSERT_TRUE(takings.minimum);
    EXPECT_EQ(takings.minimum->charge, 1850);
    // The text between the two charges is passed over, unlike a transaction that is not an object,
    // which fails the answer.
    ASSERT_EQ(takings.charges.size(), 2u);
    EXPECT_EQ(takings.charges[0].status, QStringLiteral("owed"));
    EXPECT_TRUE(takings.charges[0].at);
    EXPECT_EQ(takings.charges[1].currency, QStringLiteral("eur"));
    EXPECT_EQ(takings.charges[1].description, QString());
}

TEST(WebsiteTakings, AValueOfTheWrongKindFailsTheWholeAnswer) {
    // Each text holds one wrong value, from the root down to a single basis's fee. Numbers in
    // quotes are refused, not converted.
    for (const char* text :
         {R"([])", R"({"totals": []})", R"({"totals": {"taken": "12"}})", R"({"totals": {"byBasis": [1]}})",
          R"({"totals": {"byBasis": {"website": {"fees": true}}}})", R"({"transactions": {}})",
          R"({"transactions": [1]})", R"({"transactions": [{"amount": "5"}]})", R"({"mode": 1})",
          R"({"next": 2})", R"({"charges": {}})", R"({"charges": [{"amount": "1"}]})",
          R"({"fee_scope": {"rows": 1}})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(WebsiteTakings::fromJson(Json::parse(text)), ApiException);
    }
    // Values that are not objects where one is optional count as none.
    const WebsiteTakings lenient =
        WebsiteTakings::fromJson(Json::parse(R"({"fee_scope": 1, "minimum": "x"})"));
    EXPECT_FALSE(lenient.feeScope);
    EXPECT_FALSE(lenient.minimum);
}

} // namespace
} // namespace brenvik
