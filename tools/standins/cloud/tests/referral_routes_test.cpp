#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kReferralPath = QStringLiteral("/api/market/me/referral");
const QString kVouchersPath = QStringLiteral("/api/market/me/vouchers");
const QString kConditionsPath = QStringLiteral("/api/market/growth/conditions");
const QString kReferralLayPath = QStringLiteral("/_standin/referral");

class CloudStandinReferralTest : public ::testing::Test {
protected:
    // Declared before calls, which needs its address when it is built.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinReferralTest, EveryAccountHasItsOwnLinkUntilATestLaysAnswers) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const Answer referral = calls.call("GET", kReferralPath, std::nullopt, owner);
    ASSERT_EQ(referral.status, 200) << referral.body.constData();
    EXPECT_EQ(referral.json["business"]["enabled"], true);
    EXPECT_EQ(referral.json["business_link"], "https://brenvik.co.uk/for-restaurants/join?ref=ROWNER");
    EXPECT_EQ(calls.call("GET", kVouchersPath, std::nullopt, owner).json,
              Json({{"vouchers", Json::array()}}));
    // Kept for the comparison at the end, after the other two answers have been laid.
    const Answer conditions = calls.call("GET", kConditionsPath, std::nullopt, owner);
    EXPECT_EQ(conditions.json["rewards_v2"]["plans"][0]["programme"], "restaurant");

    const Json vouchers = Json::array(
        {Json{{"id", "v1"}, {"kind", "referral_referrer"}, {"state", "pending"}, {"remaining_pence", 250}}});
    // Has no "business_link" on purpose: the later comparison is exact, so it shows that a laid
    // answer replaces the made-up one and is not merged into it.
    const Json laidReferral{{"business", Json{{"enabled", false}}}};
    cloud.control("POST", kReferralLayPath,
                  Json{{"account", "acct_owner"}, {"referral", laidReferral}, {"vouchers", vouchers}});
    EXPECT_EQ(calls.call("GET", kReferralPath, std::nullopt, owner).json, laidReferral);
    EXPECT_EQ(calls.call("GET", kVouchersPath, std::nullopt, owner).json["vouchers"], vouchers);
    // What was not laid keeps the made-up answer.
    EXPECT_EQ(calls.call("GET", kConditionsPath, std::nullopt, owner).json, conditions.json);
}

TEST_F(CloudStandinReferralTest, FailsOnlyTheRouteAskedToFail) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    for (const char* failing : {"referral", "vouchers", "conditions"}) {
        SCOPED_TRACE(failing);
        // Each laying replaces the failure set by the one before. In the second pass "vouchers"
        // fails with 503 and "referral" is back to 200.
        cloud.control("POST", kReferralLayPath, Json{{"account", "acct_owner"}, {"fail", failing}});
        // Two routes lie under "me/" and the conditions under "growth/", so the path cannot be
        // built from the name alone.
        const QString failingPath =
            QStringLiteral("/api/market/") + (QLatin1String(failing) == QLatin1String("conditions")
                                                  ? QStringLiteral("growth/conditions")
                                                  : QStringLiteral("me/") + QLatin1String(failing));
        for (const QString& path : {kReferralPath, kVouchersPath, kConditionsPath}) {
            const Answer answer = calls.call("GET", path, std::nullopt, owner);
            EXPECT_EQ(answer.status, path == failingPath ? 503 : 200) << path.toStdString();
        }
    }
    cloud.control("POST", kReferralLayPath, Json{{"account", "acct_owner"}});
    EXPECT_EQ(calls.call("GET", kReferralPath, std::nullopt, owner).status, 200);
}

TEST_F(CloudStandinReferralTest, RefusesStrangersAndOddLayings) {
    for (const QString& path : {kReferralPath, kVouchersPath, kConditionsPath}) {
        // An empty bearer stands for a caller who is not signed in.
        const Answer answer = calls.call("GET", path, std::nullopt, QString());
        EXPECT_EQ(answer.status, 401) << path.toStdString();
    }
    EXPECT_THROW(cloud.control("POST", kReferralLayPath, Json{{"referral", Json::object()}}),
                 std::runtime_error);
    EXPECT_THROW(cloud.control("POST", kReferralLayPath, Json{{"account", "acct_owner"}, {"vouchers", 3}}),
                 std::runtime_error);
    EXPECT_THROW(cloud.control("POST", kReferralLayPath, Json{{"account", "acct_owner"}, {"fail", "all"}}),
                 std::runtime_error);
}

} // namespace
