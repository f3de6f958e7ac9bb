/*
 * Checks the hooks that let other parts of the app open Plan and Billing, reload the session's
 * billing and reach the purchase history. Each test signs in, builds a cloud root with a session
 * and a page stack, installs the hooks on it and then calls them as the app would. The pages they
 * open are looked up in the harness window.
 */
#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/pages/billing/billing_hooks.h"
#include "brenvik_app/src/cloud/pages/tests/billing_fixture.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"

#include <gtest/gtest.h>

namespace brenvik::billing_testing {
namespace {

class BillingHooks : public BillingPageTest {
protected:
    // Both hooks are shared by the whole process, so they are emptied here; otherwise the next
    // test would find hooks installed for a root that no longer exists.
    void TearDown() override {
        creditNavigator().openPlanAndBilling = {};
        BillingPageState::openPurchaseHistory = {};
        BillingPageTest::TearDown();
    }

    // The cloud root over the ready session, its page stack a shown item, with the billing hooks.
    std::unique_ptr<CloudApp> rootWithHooks() {
        // The stack item has to be loaded first, since the root is given a pointer to it. Session
        // and stack are both in place before the hooks are installed.
        harness->load(QStringLiteral("Item { objectName: \"stack\"; anchors.fill: parent }"), {1000, 1400});
        auto app = std::make_unique<CloudApp>();
        app->setSession(session.get());
        app->setPageStack(harness->find(QStringLiteral("stack")));
        installBillingHooks(*app);
        return app;
    }
};

TEST_F(BillingHooks, AddBalanceOpensPlanAndBillingOverThePageStackAtTheAssetUntilItIsClosed) {
    signInToBakery(kOwner);
    std::unique_ptr<CloudApp> app = rootWithHooks();
    ASSERT_TRUE(creditNavigator().openPlanAndBilling);
    // The task ends only when the page is closed, so it is kept here and run to its end after Back
    // has been pressed. Running it at this point would wait for a close that can't come.
    auto opening = creditNavigator().openPlanAndBilling(*session, QStringLiteral("minute_seconds"));
    ASSERT_TRUE(waitShown(QStringLiteral("billing-current")));
    // In the root view's wording, at the asset asked for.
    QQuickItem* billingPage = item(QStringLiteral("billing-page"));
    ASSERT_NE(billingPage, nullptr);
    EXPECT_EQ(billingPage->property("wording").toString(), app->locale());
    EXPECT_EQ(billingPage->property("focusAsset").toString(), QStringLiteral("minute_seconds"));
    BillingPageState* state = modelOf<BillingPageState>(billingPage);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("page-title")), state->words().value("title").toString());
    ASSERT_TRUE(press(QStringLiteral("page-back")));
    runTask(std::move(opening));
    EXPECT_FALSE(shownNow(QStringLiteral("billing-current")));
}

TEST_F(BillingHooks, ComingBackReloadsTheSessionsBillingAndHistoryOpensThePurchases) {
    signInToBakery(kOwner);
    std::unique_ptr<CloudApp> app = rootWithHooks();
    ASSERT_TRUE(app->refreshBilling);
    money(Json{{"billing", Json{{"status", "past_due"}}}});
    runTask(app->refreshBilling(*session));
    ASSERT_TRUE(session->billing());
    EXPECT_EQ(session->billing()->status, QStringLiteral("past_due"));

    auto opening = creditNavigator().openPlanAndBilling(*session, QStringLiteral("tokens"));
    ASSERT_TRUE(waitShown(QStringLiteral("billing-purchase-history")));
    ASSERT_TRUE(press(QStringLiteral("billing-purchase-history")));
    // The request shows that the purchases are really fetched, and the wait after it that their
    // page appears.
    EXPECT_TRUE(waitUntil(
        [&] { return !sent("GET", QStringLiteral("/api/t/biz_bakery/billing/purchases")).empty(); }));
    EXPECT_TRUE(waitShown(QStringLiteral("purchase-history")));
}

} // namespace
} // namespace brenvik::billing_testing
