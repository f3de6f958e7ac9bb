// One reward customer over scripted reads: the first request sends no offset, paging by "has_more", what
// stays on screen while a later request runs, failures with "Try again", and the cards' and orders' texts.

#include "brenvik_app/src/rewards/reward_customer_detail.h"
#include "brenvik_app/src/rewards/tests/scripted_reward_customers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::rewards_testing {
namespace {

// Drives RewardCustomerDetailState over scripted reads and checks two sides of each step: the call
// the script recorded and the texts the state then gives. A test puts script.answer or
// script.failure in place first, then calls open, nextOrders, previousOrders or retry, as the read
// takes its outcome from there. With script.hold set, a request stays open until release or fail
// names it by its number, counted from 1. Orders come in pages of fifty, so page 1 is offset 50.
Json rewardDetailAnswer(bool hasMore, const char* firstOrder = "o1") {
    return Json{
        {"name", nullptr},
        {"first_name", "Ava"},
        {"phone", "+44 7700 900123"},
        {"email", ""},
        {"points", 40},
        {"cards",
         Json::array({Json{{"name", "Coffee card"}, {"stamps", 3}, {"rewards_ready", 1}, {"to_next", 2}},
                      "skipped"})},
        {"orders", Json::array({Json{{"id", firstOrder}, {"total_pence", 450}, {"paid", true}}})},
        {"has_more", hasMore}};
}

// Leaves the detail unopened, so that a test can lay its answer before the first request.
class RewardCustomerDetailTest : public ::testing::Test {
protected:
    RewardCustomerDetailTest() {
        detail.setOps(script.ops());
        detail.setTenant(QStringLiteral("biz"));
        detail.setCustomerId(QStringLiteral("cust/1"));
    }

    // Declared before the detail, so it is destroyed after the state that holds its ops.
    ScriptedRewardCustomers script;
    RewardCustomerDetailState detail;
};

TEST_F(RewardCustomerDetailTest, TheFirstRequestAsksForTheCustomerAloneAndNextOrdersForOffsetFifty) {
    script.answer = rewardDetailAnswer(true);
    // No request has gone out yet, but having nothing to show already counts as loading.
    EXPECT_TRUE(detail.loading());
    detail.open();
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0].customerId, QStringLiteral("cust/1"));
    EXPECT_EQ(script.calls[0].offset, 0);
    EXPECT_TRUE(detail.shown());
    // The answer's name is null, so the heading falls back to first_name.
    EXPECT_EQ(detail.heading(), QStringLiteral("Ava"));
    EXPECT_EQ(detail.phone(), QStringLiteral("+44 7700 900123"));
    EXPECT_EQ(detail.email(), QString());
    EXPECT_EQ(detail.pointsText(), QStringLiteral("40 points"));
    EXPECT_FALSE(detail.previousEnabled());
    ASSERT_TRUE(detail.nextEnabled());

    script.answer = rewardDetailAnswer(false, "o51");
    detail.nextOrders();
    EXPECT_EQ(script.calls.back().offset, 50);
    EXPECT_EQ(detail.page(), 1);
    EXPECT_FALSE(detail.nextEnabled());
    EXPECT_TRUE(detail.previousEnabled());
    // The second answer said has_more false, so this call must send nothing and the count stays at
    // 2.
    detail.nextOrders();
    EXPECT_EQ(script.calls.size(), 2u);
    detail.previousOrders();
    EXPECT_EQ(script.calls.back().offset, 0);
}

TEST_F(RewardCustomerDetailTest, ALaterRequestKeepsWhatIsShownAndOnlyTheNewestCounts) {
    script.answer = rewardDetailAnswer(true);
    detail.open();
    script.hold = true;
    detail.nextOrders();
    EXPECT_TRUE(detail.shown()) << "the first page stays until the second arrives";
    EXPECT_EQ(detail.orders().size(), 1);
    detail.retry();
    // Open was request 1, nextOrders 2 and retry 3. The newest is answered first, and the failure
    // of request 2 after it must not put up an error.
    script.release(3, rewardDetailAnswer(false, "o51"));
    script.fail(2, QStringLiteral("Replaced."));
    QCoreApplication::processEvents();
    EXPECT_EQ(detail.error(), QString());
    EXPECT_FALSE(detail.nextEnabled());
}

TEST_F(RewardCustomerDetailTest, AFailureShowsItsSentenceInPlaceOfTheDetails) {
    script.failure = QStringLiteral("This customer could not be loaded.");
    detail.open();
    EXPECT_EQ(detail.error(), QStringLiteral("This customer could not be loaded."));
    EXPECT_FALSE(detail.shown());
    EXPECT_FALSE(detail.loading());
    script.failure.clear();
    script.answer = rewardDetailAnswer(false);
    detail.retry();
    EXPECT_EQ(script.calls.back().offset, 0);
    EXPECT_TRUE(detail.shown());
}

TEST_F(RewardCustomerDetailTest, CardsAndOrdersInEachWording) {
    script.answer = rewardDetailAnswer(false);
    detail.open();
    // The answer lists two cards, but the second is a plain string and is left out.
    ASSERT_EQ(detail.cards().size(), 1);
    const QVariantMap card = detail.cards().first().toMap();
    EXPECT_EQ(card.value(QStringLiteral("title")).toString(), QStringLiteral("Coffee card"));
    EXPECT_EQ(card.value(QStringLiteral("text")).toString(),
              QStringLiteral("3 stamps · 1 free to claim · Collect 2 more"));
    EXPECT_EQ(detail.orders().first().toMap().value(QStringLiteral("money")).toString(),
              QStringLiteral("£4.50 · PAID"));

    // No request is made between the two wordings: the texts are built again from the answer
    // already held.
    detail.setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(detail.cards().first().toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("کارت مهر: ۳ ، ۱\u00A0هدیهٔ آمادهٔ دریافت ، ۲\u00A0مهر دیگر تا هدیه"));
    EXPECT_EQ(detail.pointsText(), QStringLiteral("۴۰\u00A0امتیاز"));
}

// Each field has the wrong type here, and points is missing, which gives an empty text and not "0
// points".
TEST_F(RewardCustomerDetailTest, ListsThatAreNotListsShowAsEmpty) {
    script.answer = Json{{"name", "Bo"}, {"cards", "none"}, {"orders", Json::object()}, {"has_more", "yes"}};
    detail.open();
    EXPECT_TRUE(detail.cards().isEmpty());
    EXPECT_TRUE(detail.orders().isEmpty());
    EXPECT_FALSE(detail.nextEnabled()) << "only exactly true means more";
    EXPECT_EQ(detail.pointsText(), QString());
}

} // namespace
} // namespace brenvik::rewards_testing
