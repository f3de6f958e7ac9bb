#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kMine = QStringLiteral("/api/me/connectors");

// A connection id with blanks; the calls here set paths decoded, so it is sent as "conn%20a%20b".
const QString kOddId = QStringLiteral("conn a b");

// Pass the id as it is stored. The call encodes the path itself, so an id that was already
// percent-encoded would be encoded twice and name another connection.
QString connectionPath(const QString& id) {
    return kMine + u'/' + id;
}

class CloudStandinConnectorsTest : public ::testing::Test {
protected:
    // Runs after the members are built, so cloud is ready to be seeded. Some fields are left out
    // on purpose: the first connection has no lastUsedAt, conn_food has no scopes, and conn_viewer
    // has little more than its owner and name. The seed's names are in camel case, while the
    // answers use underscores.
    CloudStandinConnectorsTest() {
        cloud.seed(Json{{"connections", Json::array({Json{{"id", kOddId.toStdString()},
                                                          {"account", "acct_owner"},
                                                          {"clientName", "Claude"},
                                                          {"audience", "business"},
                                                          {"createdAt", "2026-11-02T09:30:00Z"},
                                                          {"scopes", Json{{"orders", "see"}}}},
                                                     Json{{"id", "conn_food"},
                                                          {"account", "acct_owner"},
                                                          {"clientName", "ChatGPT"},
                                                          {"audience", "food"},
                                                          {"createdAt", "2026-11-01T09:30:00Z"},
                                                          {"lastUsedAt", "2026-12-01T10:00:00Z"}},
                                                     Json{{"id", "conn_viewer"},
                                                          {"account", "acct_viewer"},
                                                          {"clientName", "Gemini"}}})}},
                   false);
    }

    // EXPECT is used because ASSERT returns without a value and so can't stand in a function that
    // returns one. After a failed status the body is still handed back, and the caller's own
    // checks run on it.
    Json mine(const QString& access) {
        const Answer answer = calls.call("GET", kMine, std::nullopt, access);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json;
    }

    // Must stay above calls, which takes its address while being built.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinConnectorsTest, ListsOnlyTheCallersConnectionsWithTheHelpAndTheCeiling) {
    const Json answer = mine(accessTokenOf(cloud, calls, QStringLiteral("acct_owner")));
    EXPECT_EQ(answer["listed"], false);
    ASSERT_TRUE(answer["videos"].is_object());
    ASSERT_EQ(answer["connections"].size(), 2u);
    // The id with blanks was seeded first and also has the later creation time, so it leads the
    // list by either order. Several tests count on it being at index 0 and conn_food at index 1.
    const Json& first = answer["connections"][0];
    EXPECT_EQ(first["id"], kOddId.toStdString());
    EXPECT_EQ(first["client_name"], "Claude");
    EXPECT_EQ(first["audience"], "business");
    // Times come back with milliseconds: the seeded 09:30:00Z is answered as 09:30:00.000Z. The
    // comparison is on text, so the precision counts.
    EXPECT_EQ(first["created_at"], "2026-11-02T09:30:00.000Z");
    // A connection that was never used says so with null.
    EXPECT_TRUE(first["last_used_at"].is_null());
    EXPECT_EQ(first["scopes"], (Json{{"orders", "see"}}));
    EXPECT_EQ(answer["connections"][1]["last_used_at"], "2026-12-01T10:00:00.000Z");
    // The owner's ceiling is the top level in each area listed, whatever areas there are; the
    // message names the one that falls short.
    for (const auto& [area, level] : answer["business_ceiling"].items())
        EXPECT_EQ(level, "change") << area;
}

TEST_F(CloudStandinConnectorsTest, TheCeilingFollowsTheMostTrustedRole) {
    const struct {
        const char* account;
        const char* orders;
        const char* menu;
        const char* team;
    } cases[] = {
        {"acct_admin", "change", "change", "change"},
        {"acct_baker", "change", "see", "off"},
        {"acct_viewer", "see", "see", "off"},
        {"acct_fresh", "off", "off", "off"},
    };
    for (const auto& c : cases) {
        const Json ceiling =
            mine(accessTokenOf(cloud, calls, QString::fromLatin1(c.account)))["business_ceiling"];
        EXPECT_EQ(ceiling["orders"], c.orders) << c.account;
        EXPECT_EQ(ceiling["menu"], c.menu) << c.account;
        EXPECT_EQ(ceiling["team"], c.team) << c.account;
    }
}

TEST_F(CloudStandinConnectorsTest, RemovesOnlyTheCallersOwnConnection) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const QString viewer = accessTokenOf(cloud, calls, QStringLiteral("acct_viewer"));
    // Without a token the answer is 401. With someone else's token it is 404, the same as for a
    // connection that is already gone, so the answer doesn't tell that the id exists.
    EXPECT_EQ(calls.call("DELETE", connectionPath(kOddId)).status, 401);
    EXPECT_EQ(calls.call("DELETE", connectionPath(kOddId), std::nullopt, viewer).status, 404);
    EXPECT_EQ(calls.call("DELETE", connectionPath(QStringLiteral("conn_viewer")), std::nullopt, owner).status,
              404);
    // The owner's attempt on conn_viewer left it in place.
    EXPECT_EQ(mine(viewer)["connections"].size(), 1u);

    // The 200 shows two things: the id with blanks is found by its path, and the viewer's refused
    // attempt had not removed it.
    const Answer removed = calls.call("DELETE", connectionPath(kOddId), std::nullopt, owner);
    ASSERT_EQ(removed.status, 200) << removed.body.constData();
    const Json left = mine(owner)["connections"];
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["id"], "conn_food");
    EXPECT_EQ(calls.call("DELETE", connectionPath(kOddId), std::nullopt, owner).status, 404);
}

TEST_F(CloudStandinConnectorsTest, ChangesScopesWithinTheAreasAndTheCeiling) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const QString viewer = accessTokenOf(cloud, calls, QStringLiteral("acct_viewer"));
    const struct {
        const char* name;
        QString bearer;
        QString id;
        Json body;
        int status;
    } cases[] = {
        {"not signed in", QString(), kOddId, Json{{"scopes", Json::object()}}, 401},
        {"another person's", owner, QStringLiteral("conn_viewer"), Json{{"scopes", Json::object()}}, 404},
        {"no scopes", owner, kOddId, Json::object(), 400},
        {"scopes not an object", owner, kOddId, Json{{"scopes", "change"}}, 400},
        {"unknown level", owner, kOddId, Json{{"scopes", Json{{"orders", "all"}}}}, 400},
        {"area of the other side", owner, kOddId, Json{{"scopes", Json{{"rewards", "see"}}}}, 400},
        {"above the viewer's ceiling", viewer, QStringLiteral("conn_viewer"),
         Json{{"scopes", Json{{"orders", "change"}}}}, 403},
        {"team for a viewer", viewer, QStringLiteral("conn_viewer"), Json{{"scopes", Json{{"team", "see"}}}},
         403},
        {"within the viewer's ceiling", viewer, QStringLiteral("conn_viewer"),
         Json{{"scopes", Json{{"orders", "see"}, {"team", "off"}}}}, 200},
        {"the owner's", owner, kOddId, Json{{"scopes", Json{{"orders", "change"}, {"team", "change"}}}}, 200},
        {"food side", owner, QStringLiteral("conn_food"), Json{{"scopes", Json{{"rewards", "off"}}}}, 200},
    };
    for (const auto& c : cases) {
        const Answer answer = calls.call("PUT", connectionPath(c.id), c.body, c.bearer);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
    }
    const Json owned = mine(owner)["connections"];
    // The seeded "see" for orders has given way to "change", and team has joined it.
    EXPECT_EQ(owned[0]["scopes"], (Json{{"orders", "change"}, {"team", "change"}}));
    EXPECT_EQ(owned[1]["scopes"], (Json{{"rewards", "off"}}));
    // A level of "off" is kept as an entry of its own, not dropped from the scopes.
    EXPECT_EQ(mine(viewer)["connections"][0]["scopes"], (Json{{"orders", "see"}, {"team", "off"}}));
}

TEST_F(CloudStandinConnectorsTest, BusinessSwitchesAreReadByMembersAndChangedByOwnersAndAdmins) {
    const QString path = QStringLiteral("/api/t/biz_bakery/connectors");
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const QString admin = accessTokenOf(cloud, calls, QStringLiteral("acct_admin"));
    const QString member = accessTokenOf(cloud, calls, QStringLiteral("acct_baker"));
    const QString outsider = accessTokenOf(cloud, calls, QStringLiteral("acct_fresh"));

    // A plain member may read the switches. Their starting values, business off and food on, are
    // what the changes below are measured against.
    const Answer first = calls.call("GET", path, std::nullopt, member);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json, (Json{{"business_allowed", false}, {"food_allowed", true}}));
    // Signed in but outside the business is 403; not signed in at all is 401.
    EXPECT_EQ(calls.call("GET", path, std::nullopt, outsider).status, 403);
    EXPECT_EQ(calls.call("GET", path).status, 401);

    const struct {
        const char* name;
        QString bearer;
        Json body;
        int status;
    } cases[] = {
        {"a member", member, Json{{"food_allowed", false}}, 403},
        {"an outsider", outsider, Json{{"food_allowed", false}}, 403},
        {"no switch", owner, Json::object(), 400},
        {"not a flag", owner, Json{{"business_allowed", "yes"}}, 400},
        {"the owner", owner, Json{{"food_allowed", false}}, 200},
        {"an admin", admin, Json{{"business_allowed", true}}, 200},
    };
    for (const auto& c : cases) {
        const Answer answer = calls.call("PUT", path, c.body, c.bearer);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
        // Only refusals for lack of rights are checked for this code; the 400 cases are checked by
        // status alone.
        if (c.status == 403) {
            EXPECT_EQ(answer.json["error"]["code"], "forbidden") << c.name;
        }
    }
    EXPECT_EQ(calls.call("GET", path, std::nullopt, member).json,
              (Json{{"business_allowed", true}, {"food_allowed", false}}));
    // Another business of the same owner keeps its own switches.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/connectors"), std::nullopt, owner).json,
              (Json{{"business_allowed", false}, {"food_allowed", true}}));
}

} // namespace
