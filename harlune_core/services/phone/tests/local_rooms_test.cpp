/*
 * Checks the requests, answers and errors of LocalRooms against a loopback HTTP peer. Answers are
 * queued with then() before the call that uses them, and seen() holds the requests that arrived.
 * The voice engine is reached through a callback, so a test can take it away or start it while the
 * same rooms object stays in use.
 */
#include "harlune_core/services/phone/local_rooms.h"
#include "harlune_core/services/phone/tests/phone_fixture.h"
#include "harlune_core/services/voice_engine/phone_error.h"
#include "platform/async/timeout_error.h"

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;

// The desktop's call rooms with a loopback peer as the media server.
class LocalRoomsTest : public PhoneTest {
protected:
    LocalRoomsTest() { rooms.setMediaUrl(livekit.url()); }

    // The callback reads this pointer when it is called, so a test can set it to null after rooms
    // was built.
    VoiceEngine* here = &voice;
    LocalRooms rooms{[this] { return here; }};
};

TEST_F(LocalRoomsTest, OnACompanionOnlyEndingACallSucceedsAndNothingIsSent) {
    here = nullptr;
    // An exception would leave run() and fail the test, so finishing normally is the check.
    run(rooms.endCall(QStringLiteral("pstn-in-3-x")));
    const QString none = QStringLiteral("Calls are joined on the main computer.");
    EXPECT_EQ(failure<StateError>(rooms.joinToken(true, "me", "Me", "talk-1")), none);
    EXPECT_EQ(failure<StateError>(rooms.sendAgent("talk-1", "{}")), none);
    EXPECT_EQ(failure<StateError>(rooms.roomExists("talk-1")), none);
    // url() returns directly instead of through a task, so the failure() helper cannot take it.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        rooms.url();
        ADD_FAILURE() << "a companion got a media server address";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), none);
    }
    EXPECT_EQ(rooms.unavailableReason(), none);
    // Covers every call above, so the refusals too were decided without asking the media server.
    EXPECT_TRUE(livekit.seen().empty());
}

// Room clients get the media server's own address with the WebSocket scheme, whether or not the voice
// engine is running.
TEST_F(LocalRoomsTest, AStoppedVoiceEngineStillGetsTheMediaServersWebSocketAddress) {
    struct Case {
        const char* media; // null: the default address
        const char* url;
    };
    const Case cases[] = {
        {nullptr, "ws://127.0.0.1:7880"},
        {"http://127.0.0.1:7880", "ws://127.0.0.1:7880"},
        {"https://media.example:7443", "wss://media.example:7443"},
    };
    // Makes sure the engine really is unavailable; otherwise the rows would not show that url()
    // works without it.
    ASSERT_NE(rooms.unavailableReason(), std::nullopt);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.media ? row.media : "default");
        // The fixture's rooms already has the peer's address, so the default can only be seen on a
        // new object.
        LocalRooms fresh{[this] { return here; }};
        if (row.media)
            fresh.setMediaUrl(QString::fromUtf8(row.media));
        EXPECT_EQ(fresh.url(), QString::fromUtf8(row.url));
    }
}

TEST_F(LocalRoomsTest, UnavailableReasonFollowsTheVoiceStack) {
    EXPECT_EQ(rooms.unavailableReason(),
              QStringLiteral("Live voice isn’t running (Settings → Voice & hearing)."));
    // The same object must notice the change, so the reason may not be remembered from the first
    // call.
    voice.runForCalls();
    EXPECT_EQ(rooms.unavailableReason(), std::nullopt);
}

TEST_F(LocalRoomsTest, RequestsGoToTheTwirpRouteWithAFreshAdminTokenForTheirRoom) {
    livekit.then(HttpPeer::json(Json::object()));
    // The second queued answer goes to endCall: an empty body with status 200 counts as success,
    // while the refusal test below pairs an empty body with 503.
    livekit.then(HttpPeer::raw("", 200, "application/json"));
    // A voice engine that is not ready is still asked; the media server answers for itself.
    run(rooms.sendAgent(QStringLiteral("talk-7"), QStringLiteral(R"({"mode":"talk"})")));
    run(rooms.endCall(QStringLiteral("talk-7")));
    // Stops the test here if a request is missing, as the indexing below would go out of range.
    ASSERT_EQ(livekit.seen().size(), 2u);
    const auto& dispatch = livekit.seen()[0];
    EXPECT_EQ(dispatch.method, "POST");
    EXPECT_EQ(dispatch.target, "/twirp/livekit.AgentDispatchService/CreateDispatch");
    EXPECT_EQ(dispatch.header("Content-Type"), "application/json");
    // The metadata travels as one JSON text, not as a nested object.
    EXPECT_EQ(dispatch.json(),
              Json({{"room", "talk-7"}, {"agent_name", ""}, {"metadata", R"({"mode":"talk"})"}}));
    EXPECT_EQ(livekit.seen()[1].target, "/twirp/livekit.RoomService/DeleteRoom");
    EXPECT_EQ(livekit.seen()[1].json(), Json({{"room", "talk-7"}}));
    // An admin token for the request's room that lives one minute.
    const QByteArray authorization = dispatch.header("Authorization");
    ASSERT_TRUE(authorization.startsWith("Bearer "));
    // mid(7) drops "Bearer ", and part 1 between the dots is the token's payload, in base64url
    // without padding. A malformed token ends as an empty value and fails the claim checks.
    const Json claims = platform::parseJson(QByteArray::fromBase64(authorization.mid(7).split('.').value(1),
                                                                   QByteArray::Base64UrlEncoding |
                                                                       QByteArray::OmitTrailingEquals))
                            .value_or(Json());
    EXPECT_EQ(claims["sub"], "harlune-app");
    // The claim is in seconds and the clock in milliseconds. The manual clock does not move on by
    // itself, so the lifetime can be compared exactly.
    EXPECT_EQ(claims["exp"].get<qint64>() - clock.nowMs() / 1000, 60);
    EXPECT_EQ(claims["video"]["room"], "talk-7");
    for (const char* grant : {"roomCreate", "roomAdmin", "roomList"})
        EXPECT_EQ(claims["video"][grant], true) << grant;
    EXPECT_EQ(claims["sip"]["admin"], true);
}

// The server's msg is used when it is text; otherwise the error names the method and the status.
// The last row shows that status 200 is not enough: an array as the answer is an error too.
TEST_F(LocalRoomsTest, RefusalsAreWordedFromTheirMessageOrTheirStatus) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"twirp message",
         HttpPeer::json(Json{{"code", "not_found"}, {"msg", "requested room does not exist"}}, 404),
         "requested room does not exist"},
        {"empty body", HttpPeer::raw("", 503), "LiveKit DeleteRoom failed (503)"},
        {"not JSON", HttpPeer::raw("<html>bad gateway</html>", 502, "text/html"),
         "LiveKit DeleteRoom failed (502)"},
        {"message not text", HttpPeer::json(Json{{"msg", 7}}, 500), "LiveKit DeleteRoom failed (500)"},
        {"success that is no object", HttpPeer::json(Json::array({1}), 200),
         "LiveKit DeleteRoom gave an answer that is not a JSON object."},
    };
    for (const Case& c : cases) {
        livekit.then(c.answer);
        EXPECT_EQ(phoneError(rooms.endCall(QStringLiteral("talk-1"))), c.expected) << c.name;
    }
}

TEST_F(LocalRoomsTest, ASlowMediaServerFailsWithATimeOut) {
    // The answer comes after 5 s and run() allows 10 s, so the 200 ms limit set here is the one
    // that ends the request.
    rooms.setTimeout(200ms);
    livekit.then(HttpPeer::slow(5s, HttpPeer::json(Json::object())));
    EXPECT_THROW(run(rooms.roomExists(QStringLiteral("talk-1"))), platform::TimeoutError);
}

TEST_F(LocalRoomsTest, ARoomExistsOnlyWhenTheListNamesOne) {
    struct Case {
        const char* name;
        Json answer;
        bool exists;
    };
    // An answer without a usable list means that the room does not exist; it is not an error.
    const Case cases[] = {
        {"listed", Json{{"rooms", Json::array({Json{{"name", "talk-1"}}})}}, true},
        {"empty list", Json{{"rooms", Json::array()}}, false},
        {"no rooms field", Json::object(), false},
        {"rooms not a list", Json{{"rooms", "talk-1"}}, false},
    };
    for (const Case& c : cases) {
        livekit.then(HttpPeer::json(c.answer));
        EXPECT_EQ(run(rooms.roomExists(QStringLiteral("talk-1"))), c.exists) << c.name;
        // back() is this row's request. The name is sent as a filter, so the server does not have
        // to list every room.
        EXPECT_EQ(livekit.seen().back().json(), Json({{"names", {"talk-1"}}})) << c.name;
    }
}

} // namespace
} // namespace harlune::testing
