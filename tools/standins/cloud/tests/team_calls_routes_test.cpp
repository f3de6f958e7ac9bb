#include "tools/standins/cloud/tests/standin_calls.h"
#include "tools/standins/livekit/access_token.h"

#include "platform/json/json_fields.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kDriverCalls = QStringLiteral("/api/t/biz_bakery/team-calls");

class CloudStandinTeamCallsTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // The record has two lists, placed for calls and actions for what was done to them, both in
    // the order the requests came.
    Json record() { return cloud.control("GET", QStringLiteral("/_standin/team-calls")); }
    // Empty unless the token verifies with the key and secret this server signs with when no test
    // has set others.
    static std::optional<Json> teamCallClaims(const Answer& answer) {
        return standin::verifiedClaims(platform::fields::textForm(answer.json["token"]),
                                       {{QStringLiteral("harlune"), QStringLiteral("media-room-secret")}});
    }
    // A POST whose path is sent as written, percent-encoding and all.
    Answer postEncoded(const QString& encodedPath, const QString& bearer = {}) {
        platform::http::ClientRequest request;
        request.method = "POST";
        QUrl url = cloud.url();
        // Splits at the first bare question mark: /end?t=gt_wrong gives the path /end and the
        // query t=gt_wrong. An encoded %3F doesn't match, so it stays in the path.
        const qsizetype queryAt = encodedPath.indexOf(u'?');
        // Tolerant mode takes %2F as an encoded slash. The default mode of setPath would take the
        // percent sign literally and send %252F.
        url.setPath(queryAt < 0 ? encodedPath : encodedPath.left(queryAt), QUrl::TolerantMode);
        if (queryAt >= 0)
            url.setQuery(encodedPath.mid(queryAt + 1), QUrl::TolerantMode);
        request.url = url;
        request.timeout = std::chrono::seconds(10);
        // An empty bearer sends no header at all, which is how the guest and the signed-out cases
        // are made.
        if (!bearer.isEmpty())
            request.setHeader("authorization", "Bearer " + bearer.toLatin1());
        const platform::http::ClientResponse response = platform::testing::runTask(http.send(request));
        Answer answer;
        answer.status = response.status;
        answer.body = response.body;
        // A body that isn't JSON becomes null here, so the status can still be checked.
        answer.json = platform::parseJson(response.body).value_or(Json());
        return answer;
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    platform::http::HttpClient http;
};

TEST_F(CloudStandinTeamCallsTest, PlacingACallAnswersARoomWithAJoinTokenOfTheCaller) {
    const QString owner = access("acct_owner");
    // acct_courier is on the bakery's team, so the answer carries a display name in "to". The
    // token's subject is still the caller, acct_owner.
    const Answer driver = calls.post(kDriverCalls, Json{{"driver", "acct_courier"}, {"video", true}}, owner);
    ASSERT_EQ(driver.status, 200) << driver.body.constData();
    const QString room = driver.text("room");
    EXPECT_TRUE(room.startsWith(QStringLiteral("team-"))) << room.toStdString();
    EXPECT_EQ(driver.json["url"], "wss://voice.standin.invalid");
    EXPECT_EQ(driver.json["to"], "Cole Courier");
    EXPECT_EQ(driver.json["video"], true);
    const std::optional<Json> claims = teamCallClaims(driver);
    ASSERT_TRUE(claims);
    EXPECT_EQ((*claims)["sub"], "acct_owner");
    EXPECT_EQ(platform::fields::textForm((*claims)["video"]["room"]), room);

    // Someone who is not on the team is called without a name; a voice call is no video call.
    const Answer stranger = calls.post(kDriverCalls, Json{{"driver", "acct_driver"}}, owner);
    ASSERT_EQ(stranger.status, 200);
    EXPECT_EQ(stranger.json["to"], "");
    EXPECT_EQ(stranger.json["video"], false);
    EXPECT_NE(stranger.json["room"], driver.json["room"]);

    // The app and the order number come from the path, 3 and 1042, and turn up as numbers in the
    // third record.
    const Answer order =
        calls.post(QStringLiteral("/api/t/biz_bakery/orders/3/1042/call"), Json::object(), owner);
    ASSERT_EQ(order.status, 200) << order.body.constData();
    EXPECT_EQ(order.json["to"], "");
    EXPECT_EQ(order.json["video"], false);

    const Json placed = record()["placed"];
    // Stops here on a wrong count, because the entries are read by index below.
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]["driver"], "acct_courier");
    EXPECT_EQ(placed[0]["business"], "biz_bakery");
    EXPECT_EQ(placed[0]["video"], true);
    EXPECT_EQ(placed[2]["app"], 3);
    EXPECT_EQ(placed[2]["order"], 1042);
    EXPECT_EQ(placed[2]["room"], order.json["room"]);
}

TEST_F(CloudStandinTeamCallsTest, TheNextPlacingCanBeRefusedOnce) {
    const QString owner = access("acct_owner");
    // Sets a refusal that the next placing uses up: the first call gets 409 with this sentence,
    // the second goes through. Only the second is recorded, hence one entry at the end.
    const Json set = cloud.control("POST", QStringLiteral("/_standin/team-calls"),
                                   Json{{"refuse", "That driver is on another call."}});
    EXPECT_EQ(set["refuse"], "That driver is on another call.");
    const Answer refused = calls.post(kDriverCalls, Json{{"driver", "acct_courier"}}, owner);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.json["error"]["message"], "That driver is on another call.");
    EXPECT_EQ(calls.post(kDriverCalls, Json{{"driver", "acct_courier"}}, owner).status, 200);
    EXPECT_EQ(record()["placed"].size(), 1u);
}

TEST_F(CloudStandinTeamCallsTest, RefusesBadPlacingsAndStrangers) {
    const QString owner = access("acct_owner");
    struct Case {
        const char* name = "";
        QString path{};
        Json body{};
        QString bearer{};
        int status = 0;
    };
    const Case cases[] = {
        {"no driver", kDriverCalls, Json::object(), owner, 400},
        {"a driver that is no text", kDriverCalls, Json{{"driver", 7}}, owner, 400},
        {"not signed in", kDriverCalls, Json{{"driver", "acct_courier"}}, QString(), 401},
        {"another business", QStringLiteral("/api/t/biz_other/team-calls"), Json{{"driver", "acct_courier"}},
         owner, 404},
        {"an order that is no number", QStringLiteral("/api/t/biz_bakery/orders/3/x1/call"), Json::object(),
         owner, 404},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(calls.post(item.path, item.body, item.bearer).status, item.status);
    }
    // None of the refused placings may reach the record, whether stopped by body, sign-in or path.
    EXPECT_EQ(record()["placed"].size(), 0u);
}

TEST_F(CloudStandinTeamCallsTest, RecordsTheActionsOnEachPathOfACall) {
    const QString owner = access("acct_owner");
    struct Case {
        const char* name = "";
        QString path{};
        QString bearer{};
        int status = 0;
    };
    // Three of the nine requests succeed, one for each path. For guests the t token in the query
    // takes the place of signing in: a wrong or absent one gives 403, and an order that doesn't
    // exist gives 404.
    const Case cases[] = {
        {"the business ends", QStringLiteral("/api/t/biz_bakery/team-calls/team-a%2Fb%3Fc/end"), owner, 200},
        {"an unknown action", QStringLiteral("/api/t/biz_bakery/team-calls/team-a/hold"), owner, 404},
        {"the business of someone else", QStringLiteral("/api/t/biz_other/team-calls/team-a/end"), owner,
         404},
        {"the customer's ring", QStringLiteral("/api/market/calls/team-b/ringing"), owner, 200},
        {"a customer not signed in", QStringLiteral("/api/market/calls/team-b/decline"), QString(), 401},
        {"the guest declines",
         QStringLiteral("/api/market/guest/orders/ord_g1/calls/team-c/decline?t=gt_harbour_guest_0001"),
         QString(), 200},
        {"the guest's wrong token",
         QStringLiteral("/api/market/guest/orders/ord_g1/calls/team-c/end?t=gt_wrong"), QString(), 403},
        {"no guest token", QStringLiteral("/api/market/guest/orders/ord_g1/calls/team-c/end"), QString(),
         403},
        {"an unknown guest order", QStringLiteral("/api/market/guest/orders/ord_none/calls/team-c/end?t=x"),
         QString(), 404},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const Answer answer = postEncoded(item.path, item.bearer);
        EXPECT_EQ(answer.status, item.status) << answer.body.constData();
        if (item.status == 200) {
            EXPECT_EQ(answer.json["ok"], true);
        }
    }
    const Json actions = record()["actions"];
    ASSERT_EQ(actions.size(), 3u);
    // The encoded slash and question mark belong to the room name, so the path must be split into
    // segments before it is decoded. Decoding first would cut team-a/b?c into pieces and miss the
    // route.
    EXPECT_EQ(actions[0], (Json{{"path", "business"},
                                {"business", "biz_bakery"},
                                {"by", "acct_owner"},
                                {"room", "team-a/b?c"},
                                {"action", "end"}}));
    EXPECT_EQ(actions[1],
              (Json{{"path", "customer"}, {"by", "acct_owner"}, {"room", "team-b"}, {"action", "ringing"}}));
    // A guest has no account, so this entry names the order where the other two name who acted.
    // The guest token isn't recorded.
    EXPECT_EQ(actions[2],
              (Json{{"path", "guest"}, {"order", "ord_g1"}, {"room", "team-c"}, {"action", "decline"}}));
}

} // namespace
