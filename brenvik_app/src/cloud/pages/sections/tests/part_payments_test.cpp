/*
 * Checks how PartPayments keeps one part payment from being taken twice. begin hands out an
 * attempt with a request id, or nothing while another is on its way, and finish ends it as paid or
 * failed. After a failure the id stays pending, and beginning the same part again reuses it unless
 * forget was called between.
 */
#include "brenvik_app/src/cloud/pages/sections/part_payments.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The 500 pence left are more than any part tried here, so the amounts cannot be turned down as
// too large.
Bill billOf(const char* id) {
    Bill bill;
    bill.id = QString::fromLatin1(id);
    bill.leftPence = 500;
    return bill;
}

TEST(InPersonPartPayments, OnePartAtATime) {
    PartPayments parts;
    const std::optional<PartAttempt> first = parts.begin(billOf("bill_1"), QStringLiteral("cash"), 100);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->method, QStringLiteral("cash"));
    EXPECT_EQ(first->pence, 100);
    EXPECT_FALSE(first->request.isEmpty());
    EXPECT_TRUE(parts.paying());
    // A second press while the first is on its way sends nothing.
    EXPECT_FALSE(parts.begin(billOf("bill_1"), QStringLiteral("cash"), 100));
    parts.finish(true);
    EXPECT_FALSE(parts.paying());
    EXPECT_TRUE(parts.pendingRequest().isEmpty());
}

TEST(InPersonPartPayments, OnlyTheSamePartSentAgainAfterAFailureKeepsItsRequestId) {
    struct Case {
        const char* name;
        bool firstPaid;
        bool forgotten;
        const char* bill;
        const char* method;
        qint64 pence;
        bool sameId;
    };
    const std::vector<Case> cases{
        {"the same part after a failure", false, false, "bill_1", "cash", 100, true},
        {"the same part after it was paid", true, false, "bill_1", "cash", 100, false},
        {"another method", false, false, "bill_1", "card_elsewhere", 100, false},
        {"another amount", false, false, "bill_1", "cash", 90, false},
        {"another bill", false, false, "bill_2", "cash", 100, false},
        {"the same part once the bill was shown afresh", false, true, "bill_1", "cash", 100, false},
    };
    for (const Case& c : cases) {
        PartPayments parts;
        // Reading the optional unchecked relies on a new PartPayments having nothing on its way.
        const QString first = parts.begin(billOf("bill_1"), QStringLiteral("cash"), 100)->request;
        parts.finish(c.firstPaid);
        // A paid part leaves no pending id; a failed one keeps it for the resend.
        EXPECT_EQ(parts.pendingRequest(), c.firstPaid ? QString() : first) << c.name;
        if (c.forgotten)
            parts.forget();
        const std::optional<PartAttempt> next =
            parts.begin(billOf(c.bill), QString::fromLatin1(c.method), c.pence);
        ASSERT_TRUE(next) << c.name;
        // Compares two truths, so the same line checks both the reused and the fresh ids.
        EXPECT_EQ(next->request == first, c.sameId) << c.name;
        EXPECT_FALSE(next->request.isEmpty()) << c.name;
    }
}

} // namespace
} // namespace brenvik
