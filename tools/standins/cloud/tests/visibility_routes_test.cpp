#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryReport = QStringLiteral("/api/t/biz_bakery/sites/7/visibility");
const QString bakeryScan = QStringLiteral("/api/t/biz_bakery/visibility/scan");

// Lays state for the site that bakeryReport reads, unless the caller names another. The body is
// taken by value because members are added to it here. A refused body surfaces as a
// std::runtime_error out of this call, which the refusal cases depend on.
Json layVisibility(CloudStandin& cloud, Json body) {
    body["business"] = "biz_bakery";
    // Keeps a deliberately odd site, such as the text "7", from being overwritten before it
    // reaches the control route.
    if (!body.contains("site"))
        body["site"] = 7;
    return cloud.control("POST", QStringLiteral("/_standin/visibility"), body);
}

TEST(CloudStandinVisibility, ASiteStartsWithAReportAndAScanStampsIt) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Answer first = calls.call("GET", bakeryReport, std::nullopt, owner);
    // Stops the test here on a refusal, since the lines below read members that a refused answer
    // need not have.
    ASSERT_EQ(first.status, 200) << first.body.constData();
    ASSERT_TRUE(first.json["checks"].is_array());
    EXPECT_FALSE(first.json["checks"].empty());
    EXPECT_EQ(first.json["score"], 68);
    const Answer scanned = calls.post(bakeryScan, Json{{"app_id", 7}}, owner);
    ASSERT_EQ(scanned.status, 200) << scanned.body.constData();
    EXPECT_NE(scanned.json["scan_checked_at"], first.json["scan_checked_at"]);
    // The scan's answer is what the site reads from now on; another site keeps its own.
    EXPECT_EQ(calls.call("GET", bakeryReport, std::nullopt, owner).json, scanned.json);
    // Site 8 still carries the stamp that site 7 showed before its scan, so the scan touched just
    // the site given in app_id.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_bakery/sites/8/visibility"), std::nullopt, owner)
                  .json["scan_checked_at"],
              first.json["scan_checked_at"]);
}

TEST(CloudStandinVisibility, LaidScansAnswerInTurn) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Json weak{{"checks", Json::array()}, {"score", 12}};
    const Json busy{{"status", 503}, {"code", "scanner_busy"}, {"message", "The scanner is busy."}};
    const Json scans = Json::array({Json{{"error", busy}}, Json{{"report", weak}}});
    // The laid report has a null score, unlike the seeded 68 and the 12 of the second scan, so
    // each later read tells which report is in place.
    const Json laid = layVisibility(
        cloud, Json{{"report", Json{{"checks", Json::array()}, {"score", nullptr}}}, {"scans", scans}});
    EXPECT_EQ(laid["scans"], 2);
    EXPECT_EQ(laid["report"]["score"], nullptr);
    const Answer refused = calls.post(bakeryScan, Json{{"app_id", 7}}, owner);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.code(), QStringLiteral("scanner_busy"));
    // A refused scan leaves the report as it was.
    EXPECT_EQ(calls.call("GET", bakeryReport, std::nullopt, owner).json["score"], nullptr);
    // The second scan takes the second laid entry. The whole answer is compared, so a laid report
    // has to come back with no member added.
    EXPECT_EQ(calls.post(bakeryScan, Json{{"app_id", 7}}, owner).json, weak);
    EXPECT_EQ(calls.call("GET", bakeryReport, std::nullopt, owner).json, weak);
    EXPECT_EQ(layVisibility(cloud, Json::object())["scans"], 0);
}

TEST(CloudStandinVisibility, BadRequestsAreRefused) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    EXPECT_EQ(calls.call("GET", bakeryReport).status, 401);
    // "07" is refused although it would parse as 7: a site number has just one accepted spelling.
    for (const char* site : {"0", "-1", "07", "x", "1.5"})
        EXPECT_EQ(calls
                      .call("GET",
                            QStringLiteral("/api/t/biz_bakery/sites/%1/visibility").arg(QLatin1String(site)),
                            std::nullopt, owner)
                      .status,
                  404)
            << site;
    for (const Json& body : {Json{{"app_id", "7"}}, Json{{"app_id", 0}}, Json{{"app_id", 2.5}}})
        EXPECT_EQ(calls.post(bakeryScan, body, owner).status, 400) << body.dump();
    // Each body is wrong at a different depth, from the site itself down to the code inside a
    // scan's error.
    for (const Json& body :
         {Json{{"site", "7"}}, Json{{"report", Json::array()}},
          Json{{"scans", Json::array({Json{{"report", 1}}})}},
          Json{{"scans", Json::array({Json{{"error", Json{{"status", 200}}}}})}},
          Json{{"scans", Json::array({Json{{"error", Json{{"status", 500}, {"code", 1}}}}})}}})
        EXPECT_THROW(layVisibility(cloud, body), std::runtime_error) << body.dump();
    // Nothing refused was laid.
    EXPECT_EQ(calls.call("GET", bakeryReport, std::nullopt, owner).json["score"], 68);
}

} // namespace
