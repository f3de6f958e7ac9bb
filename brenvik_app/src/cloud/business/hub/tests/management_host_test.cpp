// The frame's "My business" page for a person who may see the customers but not manage the website: the short
// management page, whose customers row opens the reward customers over it and whose back button returns to
// it.

#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

class ManagementHostShort : public account_testing::AccountViewTest {};

TEST_F(ManagementHostShort, TheCustomersRowOpensTheRewardCustomersOfTheWorkspaceAndBackReturns) {
    signInToWorkspace(QStringLiteral("acct_viewer"), QStringLiteral("biz_bakery"));
    QQuickItem* host = show(QStringLiteral("ManagementHost"), QStringLiteral("en"), {}, {960, 720});
    ASSERT_NE(host, nullptr);
    host->setHeight(660);
    // Without the website to manage the short page shows, not the hub.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("management-customers")); }, 10'000));
    EXPECT_FALSE(host->property("showsHub").toBool());
    ASSERT_TRUE(press(QStringLiteral("management-customers")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownNow(QStringLiteral("reward-customer-cust_001")); }, 10'000));
    EXPECT_FALSE(sent("POST", QStringLiteral("/api/t/biz_bakery/growth/reward-customers")).empty());
    EXPECT_FALSE(shownNow(QStringLiteral("management-customers")));

    ASSERT_TRUE(press(QStringLiteral("hub-page-back")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("management-customers")); }, 10'000));
    EXPECT_FALSE(shownNow(QStringLiteral("reward-customers-page")));
}

} // namespace
} // namespace brenvik
