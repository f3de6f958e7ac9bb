/*
 * Checks that the plan catalogue and the minute packs are answered without an access token.
 */
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinBillingTest : public ::testing::Test {
protected:
    // The bearer is empty unless given, so both calls in the test go out without a sign-in.
    Answer get(const QString& path, const QString& bearer = {}) {
        return calls.call("GET", path, std::nullopt, bearer);
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinBillingTest, TheCatalogueAndMinutePacksNeedNoSignIn) {
    const Answer plans = get(QStringLiteral("/api/billing/plans"));
    ASSERT_EQ(plans.status, 200) << plans.body.constData();
    // Only the shape is checked, not plans or prices, so the seeded catalogue can change without
    // breaking this test.
    EXPECT_FALSE(plans.json["plans"].empty());
    EXPECT_FALSE(plans.json["websitePlans"].empty());
    EXPECT_TRUE(plans.json["terms"]["vat"].is_object());
    const Answer packs = get(QStringLiteral("/api/billing/minute-packs"));
    ASSERT_EQ(packs.status, 200) << packs.body.constData();
    EXPECT_EQ(packs.json["packs"][0]["code"], "minutes_100");
}

} // namespace
