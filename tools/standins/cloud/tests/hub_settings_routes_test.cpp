#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinHubSettingsTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString social = QStringLiteral("/api/t/biz_bakery/social/12/instagram");
};

TEST_F(CloudStandinHubSettingsTest, AnAccountIsSavedByHandleOrInstagramLinkAndCleared) {
    const QString owner = access("acct_owner");
    const Answer empty = calls.call("GET", social, std::nullopt, owner);
    ASSERT_EQ(empty.status, 200) << empty.body.constData();
    EXPECT_EQ(empty.json, (Json{{"network", "instagram"}, {"name", "Instagram"}}));

    struct Case {
        const char* sent;
        const char* kept;
    };
    for (const Case& item : {Case{"@olivias.bakery", "olivias.bakery"},
                             Case{"https://www.instagram.com/olivias_bakery/", "olivias_bakery"},
                             Case{"instagram.com/olivia", "olivia"}}) {
        SCOPED_TRACE(item.sent);
        const Answer saved = calls.call("PUT", social, Json{{"username", item.sent}}, owner);
        ASSERT_EQ(saved.status, 200) << saved.body.constData();
        EXPECT_EQ(saved.json["username"], item.kept);
        EXPECT_EQ(saved.json["feed"]["items"], Json::array());
    }
    for (const char* refused : {"two words", "https://evil.example/instagram.com/olivia", "@"}) {
        SCOPED_TRACE(refused);
        const Answer answer = calls.call("PUT", social, Json{{"username", refused}}, owner);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.code(), QStringLiteral("invalid_username"));
    }
    EXPECT_EQ(calls.call("PUT", social, Json{{"username", ""}}, owner).status, 400);
    EXPECT_EQ(calls.call("GET", social, std::nullopt, owner).json["username"], "olivia");

    EXPECT_EQ(calls.call("DELETE", social, std::nullopt, owner).status, 200);
    EXPECT_FALSE(calls.call("GET", social, std::nullopt, owner).json.contains("username"));
    // Only Instagram is known, only for a numbered app.
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/social/12/tiktok"), std::nullopt, owner).status,
        404);
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/social/x/instagram"), std::nullopt, owner).status,
        404);
}

TEST_F(CloudStandinHubSettingsTest, TheLaidFeedAndTroubleShowOnceANameIsSaved) {
    const QString owner = access("acct_owner");
    const Json posts = Json::array({Json{{"id", "p1"}, {"image", "https://cdn.example/p1.jpg"}}});
    cloud.control("POST", QStringLiteral("/_standin/social"),
                  Json{{"business", "biz_bakery"}, {"app", 12}, {"items", posts}});
    EXPECT_FALSE(calls.call("GET", social, std::nullopt, owner).json.contains("feed"));
    calls.call("PUT", social, Json{{"username", "olivia"}}, owner);
    EXPECT_EQ(calls.call("GET", social, std::nullopt, owner).json["feed"]["items"], posts);

    cloud.control("POST", QStringLiteral("/_standin/social"),
                  Json{{"business", "biz_bakery"}, {"app", 12}, {"problem", "not_found"}});
    const Answer troubled = calls.call("GET", social, std::nullopt, owner);
    EXPECT_EQ(troubled.json["problem"], "not_found");
    EXPECT_FALSE(troubled.json.contains("feed"));
    // Another app of the business has its own account.
    EXPECT_FALSE(
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/social/13/instagram"), std::nullopt, owner)
            .json.contains("username"));
}

TEST_F(CloudStandinHubSettingsTest, RecommendationActionsNeedTheAppAndKeepTheStatus) {
    const QString owner = access("acct_owner");
    const QString base = QStringLiteral("/api/t/biz_bakery/visibility/recommendations/17");
    EXPECT_EQ(calls.call("GET", base + QStringLiteral("/audit"), std::nullopt, owner).status, 400);
    const Answer dismissed =
        calls.post(base + QStringLiteral("/status"), Json{{"app_id", 12}, {"status", "dismissed"}}, owner);
    ASSERT_EQ(dismissed.status, 200) << dismissed.body.constData();
    EXPECT_EQ(dismissed.json, (Json{{"id", "17"}, {"status", "dismissed"}}));
    EXPECT_EQ(
        calls.post(base + QStringLiteral("/status"), Json{{"app_id", 12}, {"status", "gone"}}, owner).status,
        400);

    const Answer audit = calls.call("GET", base + QStringLiteral("/audit?app_id=12"), std::nullopt, owner);
    ASSERT_EQ(audit.status, 200);
    EXPECT_EQ(audit.json["audit"][0]["status"], "dismissed");
    EXPECT_EQ(calls.post(base + QStringLiteral("/undo"), Json{{"app_id", 12}, {"review_id", "rev_1"}}, owner)
                  .status,
              400);
    EXPECT_EQ(calls
                  .post(base + QStringLiteral("/undo"),
                        Json{{"app_id", 12}, {"review_id", "rev_1"}, {"confirm", true}}, owner)
                  .status,
              200);
    EXPECT_EQ(calls.call("GET", base + QStringLiteral("/audit?app_id=12"), std::nullopt, owner)
                  .json["audit"][0]["status"],
              "open");
    EXPECT_EQ(calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}}, owner).json["navigate"],
              "google");
    EXPECT_EQ(calls.post(base + QStringLiteral("/other"), Json{{"app_id", 12}}, owner).status, 404);
    EXPECT_EQ(calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}}, QString()).status, 401);
}

} // namespace
