#include "tools/standins/cloud/tests/standin_calls.h"
#include "tools/standins/livekit/access_token.h"

#include "platform/json/json_fields.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kTalk = QStringLiteral("/api/t/biz_bakery/talk");

class CloudStandinTalkTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer talk(const Json& body, const QString& bearer) { return calls.post(kTalk, body, bearer); }
    // Gives the claims only if the token verifies with this one key and secret, so a result also
    // proves what it was signed with.
    static std::optional<Json> claimsOf(const Answer& answer, const QString& key, const QString& secret) {
        return standin::verifiedClaims(platform::fields::textForm(answer.json["token"]), {{key, secret}});
    }

    // Declared before calls, which needs its URL. Every test gets a new server, so a room server
    // set in one test doesn't reach the next.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinTalkTest, ATalkJoinsARoomOfItsOwnAsTheCaller) {
    const QString owner = access("acct_owner");
    const Answer first = talk(Json{{"mode", "owner"}, {"language", "auto"}}, owner);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json["mode"], "owner");
    EXPECT_EQ(first.json["url"], "wss://voice.standin.invalid");
    const QString room = platform::fields::textForm(first.json["room"]);
    EXPECT_TRUE(room.startsWith(QStringLiteral("talk-"))) << room.toStdString();

    const std::optional<Json> claims =
        claimsOf(first, QStringLiteral("harlune"), QStringLiteral("media-room-secret"));
    ASSERT_TRUE(claims);
    // The room stands both in the answer and inside the token. The two must agree, or the caller
    // would hold a token for a different room.
    EXPECT_EQ(platform::fields::textForm((*claims)["video"]["room"]), room);
    EXPECT_EQ((*claims)["video"]["roomJoin"], true);
    EXPECT_EQ((*claims)["sub"], "acct_owner");
    EXPECT_FALSE(claimsOf(first, QStringLiteral("harlune"), QStringLiteral("another-secret")));

    // The same request again must open another room, since rooms are made per talk and not per
    // caller.
    const Answer second = talk(Json{{"mode", "owner"}, {"language", "auto"}}, owner);
    ASSERT_EQ(second.status, 200);
    EXPECT_NE(second.json["room"], first.json["room"]);
}

TEST_F(CloudStandinTalkTest, TheControlRouteSetsTheRoomServerAndNeverAnswersTheSecret) {
    const Json set = cloud.control("POST", QStringLiteral("/_standin/talk"),
                                   Json{{"url", "ws://127.0.0.1:4321"},
                                        {"key", "rooms"},
                                        {"secret", "room-secret-value"},
                                        {"room", "talk-1"}});
    // Compares the whole object, so an answer that echoed the secret as one more member would
    // fail.
    EXPECT_EQ(set, (Json{{"url", "ws://127.0.0.1:4321"}, {"key", "rooms"}, {"room", "talk-1"}}));
    const Answer answer =
        talk(Json{{"mode", "staff"}, {"language", "auto"}, {"as", "kitchen"}}, access("acct_owner"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["url"], "ws://127.0.0.1:4321");
    // The room set above replaces the generated name that starts with talk-.
    EXPECT_EQ(answer.json["room"], "talk-1");
    EXPECT_EQ(answer.json["mode"], "staff");
    EXPECT_TRUE(claimsOf(answer, QStringLiteral("rooms"), QStringLiteral("room-secret-value")));
    EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/talk"), Json{{"url", "http://127.0.0.1:1"}}),
                 std::runtime_error);
}

TEST_F(CloudStandinTalkTest, RefusesBadTalksAndStrangers) {
    const QString owner = access("acct_owner");
    struct Case {
        const char* name;
        Json body;
        const char* field;
    };
    // The first two fail on the mode itself; the third has a valid mode, so the number is the only
    // thing wrong.
    const Case cases[] = {
        {"no mode", Json{{"mode", ""}, {"language", "auto"}}, "mode"},
        {"another mode", Json{{"mode", "team"}, {"language", "auto"}}, "mode"},
        {"a number that is no text", Json{{"mode", "caller"}, {"language", "auto"}, {"callerNumber", 7}},
         "callerNumber"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const Answer answer = talk(item.body, owner);
        EXPECT_EQ(answer.status, 400) << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["field"], Json(item.field));
    }
    EXPECT_EQ(
        talk(Json{{"mode", "caller"}, {"language", "auto"}, {"callerNumber", "+447700900123"}}, owner).status,
        200);
    // The path of another business answers 404 to a body and token that the bakery's path accepts.
    EXPECT_EQ(calls
                  .post(QStringLiteral("/api/t/biz_other/talk"),
                        Json{{"mode", "owner"}, {"language", "auto"}}, owner)
                  .status,
              404);
}

} // namespace
