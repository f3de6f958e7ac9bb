#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinHubTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer get(const QString& path, const QString& bearer) {
        return calls.call("GET", path, std::nullopt, bearer);
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinHubTest, EachBusinessStartsFromItsSeededReadersUntilAnotherAnswerIsLaid) {
    const QString owner = access("acct_owner");
    const Answer bakery = get(QStringLiteral("/api/t/biz_bakery/card-readers"), owner);
    ASSERT_EQ(bakery.status, 200) << bakery.body.constData();
    EXPECT_EQ(bakery.json["enabled"], true);
    // Stops the test here on a wrong count, because the next lines index into the list.
    ASSERT_EQ(bakery.json["readers"].size(), 3u);
    EXPECT_EQ(bakery.json["readers"][0]["online"], true);
    EXPECT_TRUE(bakery.json["readers"][0].contains("device_type"));
    const Answer cafe = get(QStringLiteral("/api/t/biz_cafe/card-readers"), owner);
    EXPECT_EQ(cafe.json["readers"], Json::array());

    // Laid members take the place of the seeded ones; the others stay, so the answer keeps its contract.
    const Json readers = Json::array({Json{{"id", 7}}});
    cloud.control("POST", QStringLiteral("/_standin/hub"),
                  Json{{"business", "biz_cafe"}, {"cardReaders", {{"enabled", true}, {"readers", readers}}}});
    const Answer laid = get(QStringLiteral("/api/t/biz_cafe/card-readers"), owner);
    ASSERT_EQ(laid.status, 200) << laid.body.constData();
    EXPECT_EQ(laid.json["enabled"], true);
    EXPECT_EQ(laid.json["readers"], readers);
    // Nothing laid above holds "available", so true here can come only from the seeded answer.
    EXPECT_EQ(laid.json["available"], true);
    // The other business keeps its own.
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_bakery/card-readers"), owner).json["readers"].size(), 3u);
    // A null takes the laid answer away again, and the cafe goes back to its empty seeded list.
    cloud.control("POST", QStringLiteral("/_standin/hub"),
                  Json{{"business", "biz_cafe"}, {"cardReaders", nullptr}});
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_cafe/card-readers"), owner).json["readers"], Json::array());
}

TEST_F(CloudStandinHubTest, StampCardsAreOffUntilTurnedOn) {
    const QString owner = access("acct_owner");
    const QString path = QStringLiteral("/api/t/biz_bakery/growth/stamp-cards");
    EXPECT_EQ(get(path, owner).json["enabled"], false);
    cloud.control("POST", QStringLiteral("/_standin/hub"),
                  Json{{"business", "biz_bakery"}, {"stampCards", true}});
    EXPECT_EQ(get(path, owner).json["enabled"], true);
}

TEST_F(CloudStandinHubTest, OnlyMembersOfTheBusinessReadIt) {
    // The admin of the bakery has no place in the cafe.
    const Answer outsider = get(QStringLiteral("/api/t/biz_cafe/card-readers"), access("acct_admin"));
    // Any refusal will do for a signed-in outsider, while a missing token has to give exactly 401.
    EXPECT_GE(outsider.status, 400);
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_bakery/card-readers"), QString()).status, 401);
}

} // namespace
