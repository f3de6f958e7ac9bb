#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kPerformance = QStringLiteral("/api/t/biz_bakery/google-profile/performance");

class CloudStandinGooglePerformanceTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer get(const QString& path, const QString& token) {
        return calls.call("GET", path, std::nullopt, token);
    }
    // Replaces the figures of one business; null takes the replacement away and brings the fixture
    // back.
    Json lay(const Json& performance, const char* business = "biz_bakery") {
        return cloud.control("POST", QStringLiteral("/_standin/google-performance"),
                             Json{{"business", business}, {"performance", performance}});
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

// Both end days count: 21 days in February and 7 in March make the 28 values that each metric must
// have.
TEST_F(CloudStandinGooglePerformanceTest, AnswersTwentyEightDaysWhoseTotalsAreTheirDays) {
    const Answer answer = get(kPerformance, access("acct_section"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["start_date"], "2025-02-08");
    EXPECT_EQ(answer.json["end_date"], "2025-03-07");
    const Json& series = answer.json["series"];
    ASSERT_EQ(series.size(), 9u);
    for (const Json& metric : series) {
        SCOPED_TRACE(metric["metric"].get<std::string>());
        ASSERT_EQ(metric["values"].size(), 28u);
        EXPECT_EQ(metric["values"].front()["date"], "2025-02-08");
        EXPECT_EQ(metric["values"].back()["date"], "2025-03-07");
        qint64 sum = 0;
        for (const Json& day : metric["values"])
            sum += day["value"].get<qint64>();
        // The total is compared with a sum made here from the daily values, so changing a day in
        // the fixture without its total fails.
        EXPECT_EQ(metric["total"].get<qint64>(), sum);
    }
    // Null and 0 are different answers: one metric has no earlier figure at all, the other has one
    // that is zero.
    EXPECT_TRUE(series[3]["previous_total"].is_null());
    EXPECT_EQ(series[4]["previous_total"], 0);
}

TEST_F(CloudStandinGooglePerformanceTest, ALaidAnswerIsServedAsGivenToThatBusinessOnly) {
    // The shape is wrong on purpose. The route must pass it on untouched, which lets a test feed a
    // client an answer it cannot use.
    const Json odd{{"series", "not a list"}, {"start_date", 7}};
    EXPECT_EQ(lay(odd)["performance"], odd);
    const QString owner = access("acct_owner");
    EXPECT_EQ(get(kPerformance, owner).json, odd);
    // The owner's other business keeps the fixture.
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_cafe/google-profile/performance"), owner).json["series"].size(),
              9u);
    lay(nullptr);
    EXPECT_EQ(get(kPerformance, owner).json["series"].size(), 9u);
}

TEST_F(CloudStandinGooglePerformanceTest, OnlyMembersRead) {
    EXPECT_EQ(get(kPerformance, QString()).status, 401);
    // This account is signed in but is not a member, hence 403 and not 401.
    const Answer stranger = get(kPerformance, access("acct_driver"));
    EXPECT_EQ(stranger.status, 403);
    EXPECT_EQ(stranger.code(), QStringLiteral("forbidden"));
    EXPECT_EQ(
        get(QStringLiteral("/api/t/biz_nowhere/google-profile/performance"), access("acct_owner")).status,
        404);
}

TEST_F(CloudStandinGooglePerformanceTest, TheControlRouteRefusesMalformedLayings) {
    // Leaving "performance" out is refused although null is allowed, so a reset has to be asked
    // for openly. The last body has a valid null and fails for its unknown business.
    for (const Json& body :
         {Json{{"business", "biz_bakery"}}, Json{{"business", "biz_bakery"}, {"performance", 3}},
          Json{{"business", "biz_bakery"}, {"performance", Json::array()}},
          Json{{"business", "nobody"}, {"performance", nullptr}}}) {
        SCOPED_TRACE(platform::dumpJson(body));
        EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/google-performance"), body),
                     std::runtime_error);
    }
}

} // namespace
