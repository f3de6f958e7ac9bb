/*
 * Checks the reading of a payment record, where anything incomplete or contradictory must end as
 * the unknown payment and never as paid. OrderPayment::fromJson takes a record whole or answers
 * OrderPayment::unknown(). The cases mostly start from one valid record and change a single key
 * with the helper below, so a refusal points at that key. The last test skips JSON and sets the
 * state and the amount left directly, to check the questions asked of a payment.
 */
#include "brenvik_wire/order_payment.h"

#include <gtest/gtest.h>

#include <limits>

using namespace brenvik;

namespace {

// Meets what the "paid" state demands: exactly the label "PAID", at least the due amount paid
// (1000 of 1000) and nothing left. Changing a value here shifts the meaning of the cases built on
// it.
Json paidInFull() {
    return Json{{"state", "paid"},    {"label", "PAID"}, {"due_pence", 1000},
                {"paid_pence", 1000}, {"left_pence", 0}, {"refunded_pence", 0}};
}

// Takes the record by value, so the caller's stays untouched and calls can be nested to change
// several keys.
Json with(Json payment, const char* key, Json value) {
    payment[key] = std::move(value);
    return payment;
}

} // namespace

TEST(OrderPayment, OnlyCompleteConsistentRecordsAreTaken) {
    // The label must begin with "Paid on " in this letter case, space included; the cases with
    // "Paid on" alone, "paid on" and "Paid via" are refused.
    const Json platformPaid = Json{{"state", "platform_paid"}, {"label", "Paid on Just Eat"},
                                   {"due_pence", 900},         {"paid_pence", 900},
                                   {"left_pence", 0},          {"refunded_pence", 0}};
    // Keeps the amounts of a fully paid record, 1000 due, 1000 paid and 0 left, and is still
    // accepted: for this state the label is checked, not whether the sums fit.
    const Json partPaid = with(with(paidInFull(), "state", "part_paid"), "label", "PART PAID");
    struct Case {
        const char* name;
        Json value;
        bool accepted;
    };
    // Amounts must be whole, not negative and within signed 64 bits. They are refused rather than
    // rounded or clamped: 12.5 would still be covered by the 1000 paid, so the fraction alone
    // sinks that record, and 1e19 lies above the limit of about 9.22e18.
    const Case cases[] = {
        {"paid in full", paidInFull(), true},
        {"paid more than due", with(paidInFull(), "paid_pence", 1200), true},
        {"paid short", with(paidInFull(), "paid_pence", 900), false},
        {"paid with something left", with(paidInFull(), "left_pence", 100), false},
        {"paid with another label", with(paidInFull(), "label", "Paid"), false},
        {"part paid", partPaid, true},
        {"part paid labelled PAID", with(partPaid, "label", "PAID"), false},
        {"platform paid", platformPaid, true},
        {"platform paid with something left", with(platformPaid, "left_pence", 5), false},
        {"platform paid without its label", with(platformPaid, "label", "Paid via Just Eat"), false},
        {"platform label without the space", with(platformPaid, "label", "Paid on"), false},
        {"platform label lower case", with(platformPaid, "label", "paid on Just Eat"), false},
        {"an unknown state", with(partPaid, "state", "settled"), false},
        {"the unknown state itself", with(partPaid, "state", "unknown"), false},
        {"a fractional amount", with(paidInFull(), "due_pence", 12.5), false},
        {"a negative amount", with(partPaid, "refunded_pence", -1), false},
        {"an amount as text", with(paidInFull(), "due_pence", "100"), false},
        {"an amount missing", Json{{"state", "refunded"}, {"label", "Refunded"}, {"due_pence", 1}}, false},
        {"an amount null", with(partPaid, "left_pence", nullptr), false},
        {"an amount beyond 64 bits",
         with(partPaid, "due_pence", Json(std::numeric_limits<std::uint64_t>::max())), false},
        {"a real amount beyond 64 bits", with(partPaid, "due_pence", 1e19), false},
        {"an infinite amount", with(partPaid, "due_pence", std::numeric_limits<double>::infinity()), false},
        {"a label that is no text", with(paidInFull(), "label", 1), false},
        {"a state that is no text", with(paidInFull(), "state", Json::array({"paid"})), false},
        {"not an object", "paid", false},
        {"null", Json(), false},
    };
    for (const Case& c : cases) {
        const OrderPayment payment = OrderPayment::fromJson(c.value);
        // fromJson does not throw on a bad record, so differing from unknown() is the sign of
        // acceptance.
        EXPECT_EQ(payment != OrderPayment::unknown(), c.accepted) << c.name;
    }
}

TEST(OrderPayment, TheUnknownPaymentAsksToCheck) {
    const OrderPayment& unknown = OrderPayment::unknown();
    EXPECT_EQ(unknown.state, QStringLiteral("unknown"));
    EXPECT_EQ(unknown.label, QStringLiteral("NOT PAID / check payment"));
    EXPECT_EQ(unknown.currency, QStringLiteral("gbp"));
    EXPECT_EQ(unknown.method, QString());
    EXPECT_EQ(unknown.duePence + unknown.paidPence + unknown.leftPence + unknown.refundedPence, 0);
    EXPECT_FALSE(unknown.handoverAllowed);
    // Nothing is recorded as left, yet the answer is no: a zero in an unknown payment is no proof
    // that the money was received.
    EXPECT_FALSE(unknown.nothingToTake());
    // All nine keys are written, even zero amounts and an empty method, so a reader never has to
    // guess a default.
    EXPECT_EQ(unknown.toJson(), (Json{{"state", "unknown"},
                                      {"label", "NOT PAID / check payment"},
                                      {"due_pence", 0},
                                      {"paid_pence", 0},
                                      {"left_pence", 0},
                                      {"refunded_pence", 0},
                                      {"currency", "gbp"},
                                      {"method", ""},
                                      {"handover_allowed", false}}));
}

TEST(OrderPayment, ReadsAmountsCurrencyAndMethod) {
    // A real number is fine as long as it is whole: 1000.0 is taken as 1000, while 12.5 is refused
    // in the cases above.
    const OrderPayment plain = OrderPayment::fromJson(with(paidInFull(), "due_pence", 1000.0));
    EXPECT_EQ(plain.duePence, 1000);
    EXPECT_EQ(plain.currency, QStringLiteral("gbp"));
    EXPECT_EQ(plain.method, QString());
    EXPECT_FALSE(plain.handoverAllowed);
    Json full = paidInFull();
    full["currency"] = "eur";
    full["method"] = "card";
    // As text this must not allow a handover. The record itself is still accepted, and just the
    // flag stays false until it is the JSON value true.
    full["handover_allowed"] = "true";
    const OrderPayment read = OrderPayment::fromJson(full);
    EXPECT_EQ(read.currency, QStringLiteral("eur"));
    EXPECT_EQ(read.method, QStringLiteral("card"));
    EXPECT_FALSE(read.handoverAllowed);
    full["handover_allowed"] = true;
    const OrderPayment allowed = OrderPayment::fromJson(full);
    EXPECT_TRUE(allowed.handoverAllowed);
    EXPECT_EQ(OrderPayment::fromJson(allowed.toJson()), allowed);
}

// The state is asked before the amount. "refunded" has nothing to take even with 300 left,
// "part_refunded" depends on the amount (0 yes, 200 no), and "disputed" and "unknown" say no even
// at 0. "platform_paid" is settled without counting as paid.
TEST(OrderPayment, WhatIsLeftToTakeByState) {
    struct Case {
        const char* state;
        qint64 left;
        bool paid;
        bool settled;
        bool nothingToTake;
    };
    const Case cases[] = {
        {"paid", 0, true, true, true},
        {"platform_paid", 0, false, true, true},
        {"refunded", 0, false, false, true},
        {"refunded", 300, false, false, true},
        {"part_refunded", 0, false, false, true},
        {"part_refunded", 200, false, false, false},
        {"not_paid", 1000, false, false, false},
        {"part_paid", 400, false, false, false},
        {"payment_failed", 1000, false, false, false},
        {"disputed", 0, false, false, false},
        {"unknown", 0, false, false, false},
    };
    for (const Case& c : cases) {
        // Filled by hand because fromJson would refuse some of these states, such as "unknown",
        // and the questions must hold for them too.
        OrderPayment payment;
        payment.state = QString::fromUtf8(c.state);
        payment.leftPence = c.left;
        EXPECT_EQ(payment.isPaid(), c.paid) << c.state;
        EXPECT_EQ(payment.isSettled(), c.settled) << c.state;
        EXPECT_EQ(payment.nothingToTake(), c.nothingToTake) << c.state << " left " << c.left;
    }
}
