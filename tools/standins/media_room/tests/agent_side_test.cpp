#include "tools/standins/media_room/tests/audio_fixture.h"

#include <QCoroTimer>

namespace standin::testing {
namespace {

using platform::MediaError;
using platform::MediaTranscription;
using platform::ParticipantKind;
using platform::TranscriptSpeaker;
using platform::testing::runTask;

class AgentSideTest : public AudioRoomTest {
protected:
    // A client that joins with `claims` (a room grant for "talk-1" is added).
    std::unique_ptr<Member> joinWith(Json claims) {
        // Indexing adds to a "video" object that the caller already filled, so a grant such as
        // "agent" survives; without one the object is created. The identity must already be in
        // `claims` as "sub".
        claims["video"]["room"] = "talk-1";
        claims["video"]["roomJoin"] = true;
        auto member = std::make_unique<Member>();
        member->room = client->makeRoom();
        // Listening starts before connecting, so events raised during the join are heard as well.
        member->listener = member->room->listen(member->heard.handlers());
        runTask(member->room->connect(server.url(), signToken("harlune", kSecret, claims)));
        return member;
    }
};

// The parameters are taken by value because the coroutine still uses them after the sleep, when
// references to the caller's texts could dangle.
QCoro::Task<QString> echoLater(QString caller, QString payload) {
    // Answers on a later turn, as a real handler that awaits something would.
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return caller + u':' + payload;
}

QCoro::Task<QString> failLater(QString, QString payload) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw MediaError(QStringLiteral("cannot do ") + payload);
}

TEST_F(AgentSideTest, RegisteredMethodsAnswerOtherClients) {
    auto agent = join("agent-1", "talk-1");
    auto person = join("you-1", "talk-1");
    agent->room->registerRpcMethod("hl.echo", echoLater);
    agent->room->registerRpcMethod("hl.fail", failLater);
    // With no co_await or co_return this is a plain function, so it throws while being called,
    // before any task exists. The two handlers above finish or fail only after suspending. It also
    // throws something other than MediaError, and the caller should still get its text.
    agent->room->registerRpcMethod("hl.plain", [](QString, QString) -> QCoro::Task<QString> {
        throw std::runtime_error("plain failure");
    });
    // A case expects either an answer or an error text, never both.
    const struct {
        const char* method;
        std::optional<QString> answer;
        QString error;
    } cases[] = {
        {"hl.echo", QStringLiteral("you-1:hello"), {}},
        {"hl.fail", std::nullopt, QStringLiteral("cannot do hello")},
        {"hl.plain", std::nullopt, QStringLiteral("plain failure")},
        {"hl.unknown", std::nullopt, QStringLiteral("Method not supported at destination")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Fresh for each case, so a call that throws leaves the answer unset and one that succeeds
        // leaves the error empty.
        std::optional<QString> answer;
        QString error;
        try {
            answer = runTask(person->room->performRpc("agent-1", c.method, "hello", 2s));
        } catch (const MediaError& failure) {
            error = failure.message();
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(error, c.error);
    }
    // The caller's own side registered nothing.
    EXPECT_THROW(runTask(agent->room->performRpc("you-1", "hl.echo", "x", 2s)), MediaError);
}

TEST_F(AgentSideTest, PublishedTranscriptionsReachTheOthers) {
    auto agent = join("agent-1", "talk-1");
    auto person = join("you-1", "talk-1");
    // The participant is left empty here and named in the second message, which covers both the
    // filled-in sender and one agent transcribing somebody else.
    runTask(agent->room->publishTranscription(
        MediaTranscription{"seg-1", TranscriptSpeaker::agent, {}, QStringLiteral("Hello there"), false}));
    runTask(agent->room->publishTranscription(
        MediaTranscription{"seg-2", TranscriptSpeaker::person, "caller-1", QStringLiteral("Hi"), true}));
    ASSERT_TRUE(person->heard.waitFor(2));
    // Stops the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(person->heard.transcriptions.size(), 2u);
    // Without a participant the message is the sender's own.
    EXPECT_EQ(person->heard.transcriptions[0],
              (MediaTranscription{"seg-1", TranscriptSpeaker::agent, "agent-1", "Hello there", false}));
    EXPECT_EQ(person->heard.transcriptions[1],
              (MediaTranscription{"seg-2", TranscriptSpeaker::person, "caller-1", "Hi", true}));
    EXPECT_TRUE(agent->heard.transcriptions.empty()) << "the sender hears its own transcription";

    // This room was never connected, so publishing has to fail instead of being dropped silently.
    auto outside = client->makeRoom();
    EXPECT_THROW(runTask(outside->publishTranscription(MediaTranscription{"seg-3"})), MediaError);
}

TEST_F(AgentSideTest, TokenClaimsMarkAnAgent) {
    auto person = join("you-1", "talk-1");
    // An agent can be marked by the "kind" claim or by the "agent" grant. A grant of false counts
    // as none, which the server reports as "standard" and the client as `other`.
    const struct {
        const char* identity;
        Json claims;
        const char* kind;
        ParticipantKind seen;
    } cases[] = {
        {"by-kind", Json{{"kind", "agent"}}, "agent", ParticipantKind::agent},
        {"by-grant", Json{{"video", Json{{"agent", true}}}}, "agent", ParticipantKind::agent},
        {"not-granted", Json{{"video", Json{{"agent", false}}}}, "standard", ParticipantKind::other},
        {"sip-kind", Json{{"kind", "sip"}}, "sip", ParticipantKind::sip},
    };
    // Holds the members until the end of the test, as the count of four below needs them all still
    // in the room.
    std::vector<std::unique_ptr<Member>> joined;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        Json claims = c.claims;
        claims["sub"] = c.identity;
        joined.push_back(joinWith(claims));
        // Checks the server's own record first; the loop at the end checks how the person's client
        // maps the same kinds.
        EXPECT_EQ(server.participant("talk-1", c.identity)["kind"], c.kind);
    }
    // The joins reach the person's client as events, so the list may lag behind. The person is not
    // in its own remote list, hence four and not five.
    ASSERT_TRUE(QTest::qWaitFor([&] { return person->room->remoteParticipants().size() == 4; }, 5000));
    // Comparing by index also fixes the order: remote participants are listed in the order they
    // joined.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(person->room->remoteParticipants()[qsizetype(i)].identity, cases[i].identity);
        EXPECT_EQ(person->room->remoteParticipants()[qsizetype(i)].kind, cases[i].seen);
    }
}

TEST_F(AgentSideTest, ListRoomsNeedsATokenWithTheListGrant) {
    auto person = join("you-1", "talk-1");
    auto other = join("you-2", "talk-2");
    // The scripted caller makes two participants in "talk-1", so the count must cover those
    // without a connection too. "talk-3" is opened and closed again to show that closed rooms stay
    // out of the list.
    ASSERT_TRUE(addCaller("talk-1", "caller-1"));
    ASSERT_TRUE(server.addAgent("talk-3", "agent-1"));
    ASSERT_TRUE(server.closeRoom("talk-3"));
    const QString lister = signToken("harlune", kSecret, Json{{"video", Json{{"roomList", true}}}});
    const QString joiner = signToken("harlune", kSecret, joinClaims("you-1", "talk-1"));
    // Carries the same grant as `lister` and differs only in the signing secret, so a refusal can
    // come only from the signature.
    const QString stranger = signToken("harlune", "other-secret", Json{{"video", Json{{"roomList", true}}}});
    const auto listRooms = [&](const QString& token, const Json& body) {
        return http("POST", "/twirp/livekit.RoomService/ListRooms", body,
                    token.isEmpty() ? QByteArray() : "Bearer " + token.toLatin1());
    };

    // An empty body names no rooms and so asks for all open ones.
    const platform::http::ClientResponse all = listRooms(lister, Json::object());
    ASSERT_EQ(all.status, 200) << all.body.constData();
    const Json rooms = all.json()["rooms"];
    ASSERT_EQ(rooms.size(), 2u) << rooms.dump();
    EXPECT_EQ(rooms[0]["name"], "talk-1");
    EXPECT_EQ(rooms[0]["num_participants"], 2);
    EXPECT_EQ(rooms[1]["name"], "talk-2");
    EXPECT_EQ(rooms[1]["num_participants"], 1);
    EXPECT_NE(rooms[0]["sid"], rooms[1]["sid"]);
    // The time is read as a text because the server writes this 64-bit field as a string.
    EXPECT_FALSE(platform::stringOf(rooms[0]["creation_time"]).isEmpty());

    const platform::http::ClientResponse named = listRooms(lister, Json{{"names", Json::array({"talk-2"})}});
    ASSERT_EQ(named.status, 200);
    ASSERT_EQ(named.json()["rooms"].size(), 1u);
    EXPECT_EQ(named.json()["rooms"][0]["name"], "talk-2");

    // A valid token without the grant gives 403, while a token that is absent, malformed or
    // wrongly signed gives 401. Each refusal must also carry a code and a message as JSON.
    const struct {
        const char* what;
        QString token;
        int status;
        const char* code;
    } refusals[] = {
        {"no list grant", joiner, 403, "permission_denied"},
        {"signed with another secret", stranger, 401, "unauthenticated"},
        {"no token", QString(), 401, "unauthenticated"},
        {"not a token", QStringLiteral("nonsense"), 401, "unauthenticated"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        const platform::http::ClientResponse refused = listRooms(c.token, Json::object());
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(refused.json()["code"], c.code);
        EXPECT_TRUE(refused.json()["msg"].is_string());
    }
}

} // namespace
} // namespace standin::testing
