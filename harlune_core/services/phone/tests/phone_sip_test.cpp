/*
 * Runs the phone service against a scripted HTTP peer in place of the LiveKit server and checks
 * both ends of the exchange: the request that went out and the value or error the caller got. A
 * test queues its answers first, then runs the coroutine to its end, then reads the recorded
 * requests by index. Raw twirp requests come first, then outgoing calls, which create a trunk
 * before they dial, then the room lookup. Short timeouts set on the service keep the tests of
 * silent servers quick.
 */
#include "harlune_core/services/phone/tests/phone_fixture.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"

#include <QTcpServer>

namespace harlune::testing {
namespace {

using platform::testing::HttpPeer;

// The claims of the bearer token a request carried.
Json tokenClaims(const HttpPeer::Seen& seen) {
    // Reads the middle part of a header.payload.signature token. The signature isn't checked here,
    // so this shows what the token claims and not that it was signed correctly.
    const QByteArray bearer = seen.header("Authorization");
    EXPECT_TRUE(bearer.startsWith("Bearer "));
    const QList<QByteArray> parts = bearer.mid(7).split('.');
    EXPECT_EQ(parts.size(), 3);
    // EXPECT_EQ doesn't stop the function, so this return keeps parts[1] from being read out of
    // range.
    if (parts.size() != 3)
        return {};
    return platform::parseJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding))
        .value_or(Json());
}

Json fxoLine() {
    return Json{{"provider", "fxo"}, {"lineId", 3}, {"number", "+441234"}, {"host", "192.168.1.40"}};
}

using PhoneSip = PhoneTest;

TEST_F(PhoneSip, PostsJsonWithAnAdminTokenAndReturnsTheObject) {
    livekit.then(HttpPeer::json(Json{{"sip_dispatch_rule_id", "SDR_1"}}));
    const Json answer = run(phone.sip("CreateSIPDispatchRule", Json{{"name", "Answer ✓"}, {"x", 1}}));
    EXPECT_EQ(answer, (Json{{"sip_dispatch_rule_id", "SDR_1"}}));

    // ASSERT, because seen()[0] and the helpers that take an index need a recorded request.
    ASSERT_EQ(livekit.seen().size(), 1u);
    const HttpPeer::Seen& seen = livekit.seen()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(target(0), "/twirp/livekit.SIP/CreateSIPDispatchRule");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // The body is compared as text, so key order counts, and the tick must go out as UTF-8 rather
    // than as an escape.
    EXPECT_EQ(body(0), "{\"name\":\"Answer ✓\",\"x\":1}");
    const Json claims = tokenClaims(seen);
    EXPECT_EQ(claims.value("sub", ""), "harlune-app");
    EXPECT_EQ(claims["sip"], (Json{{"admin", true}, {"call", true}}));
    // Taking the difference keeps the check free of the clock: the token is valid for a window of
    // 310 seconds in all.
    EXPECT_EQ(claims.value("exp", 0) - claims.value("nbf", 0), 300 + 10);
}

TEST_F(PhoneSip, AnswersTable) {
    enum class Outcome { object, phoneError, parseError };
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        Outcome outcome;
        const char* expected;
    };
    // A successful status isn't enough: the body must be empty or a JSON object, so "[1,2]" with
    // status 200 is a parse error. For a failed status the text comes from "msg" when there is one
    // and otherwise from the whole body, and is then worded for the user.
    const Case cases[] = {
        {"empty 200 is an empty object", 200, "", Outcome::object, "{}"},
        {"object", 200, "{\"a\":[1]}", Outcome::object, "{\"a\":[1]}"},
        {"array", 200, "[1,2]", Outcome::parseError, ""},
        {"not JSON", 200, "<html>ok</html>", Outcome::parseError, ""},
        {"twirp msg worded", 486, "{\"code\":\"unavailable\",\"msg\":\"sip status: 486 Busy Here\"}",
         Outcome::phoneError, "The line was busy."},
        {"HTML refusal keeps its text", 502, "<html>Bad Gateway</html>", Outcome::phoneError,
         "The call didn’t go through: <html>Bad Gateway</html>"},
        {"no msg: the body", 500, "{\"code\":\"internal\"}", Outcome::phoneError,
         "The call didn’t go through: {\"code\":\"internal\"}"},
        {"conflict", 409, "{\"code\":\"already_exists\",\"msg\":\"Conflicting inbound SIP Trunks: x\"}",
         Outcome::phoneError, "The call didn’t go through: Conflicting inbound SIP Trunks: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        livekit.then(HttpPeer::raw(c.body, c.status, "application/json"));
        try {
            const Json answer = run(phone.sip("CreateSIPInboundTrunk", Json::object()));
            // Reached when nothing was thrown. The three exits each compare with c.outcome, so an
            // answer that ends in the wrong way fails its row.
            EXPECT_EQ(c.outcome, Outcome::object);
            EXPECT_EQ(platform::dumpJson(answer), c.expected);
        } catch (const PhoneError& error) {
            EXPECT_EQ(c.outcome, Outcome::phoneError);
            EXPECT_EQ(error.message(), QString::fromUtf8(c.expected));
        } catch (const platform::http::ClientError&) {
            EXPECT_EQ(c.outcome, Outcome::parseError);
        }
    }
}

// A plain twirp request lets the TimeoutError through unworded. A call that rings too long is
// different: there the time-out becomes "No one answered."
TEST_F(PhoneSip, SilentServerTimesOut) {
    phone.setTwirpTimeout(std::chrono::milliseconds(200));
    livekit.otherwise(livekit.hold());
    EXPECT_THROW(run(phone.sip("CreateSIPOutboundTrunk", Json::object())), platform::TimeoutError);
}

TEST_F(PhoneSip, CallNeedsPhoneCallingRunning) {
    // The media server alone doesn't make calls possible. The refusal comes before any request is
    // sent.
    voice.setState(EnginePart::livekit, PartState::running);
    EXPECT_EQ(phoneError(phone.call(fxoLine(), "Sam", "+441234567", "pstn-out-1")),
              "Phone calling isn’t running. Start live voice (Settings → Voice) — phone calling must be "
              "installed.");
    EXPECT_TRUE(livekit.seen().empty());
}

TEST_F(PhoneSip, NumberWithoutDigitsIsRefusedBeforeAnyTrunk) {
    voice.runForCalls();
    // A lone "+" is what a number without digits normalises to, so it has to be caught before a
    // trunk is created for the line.
    EXPECT_EQ(phoneError(phone.call(fxoLine(), "Sam", "+", "pstn-out-1")),
              "That phone number has no digits to call.");
    EXPECT_TRUE(livekit.seen().empty());
    EXPECT_TRUE(phone.trunkIds().isEmpty());
}

TEST_F(PhoneSip, CallDialsIntoTheRoomThroughTheLinesTrunk) {
    voice.runForCalls();
    // The ringing takes longer than a twirp request may, but not longer than a call may ring.
    phone.setTwirpTimeout(std::chrono::milliseconds(300));
    // The participant request answers after 1200 ms, past the 300 ms twirp limit and well inside
    // these 8 seconds. If it ran under the twirp limit, the call would fail while still ringing.
    phone.setAnswerTimeout(std::chrono::seconds(8));
    livekit.then(trunkAnswer("ST_fxo"));
    livekit.then(
        HttpPeer::slow(std::chrono::milliseconds(1200), HttpPeer::json(Json{{"participant_id", "P"}})));
    run(phone.call(fxoLine(), "Sam Smith", "+441234567", "pstn-out-7"));

    ASSERT_EQ(livekit.seen().size(), 2u);
    EXPECT_EQ(target(1), "/twirp/livekit.SIP/CreateSIPParticipant");
    // The trunk id comes from the first answer, which fixes the order of the two requests. With
    // wait_until_answered the request stays open while the phone rings, hence its separate time
    // limit.
    EXPECT_EQ(body(1),
              "{\"sip_trunk_id\":\"ST_fxo\",\"sip_call_to\":\"+441234567\",\"room_name\":\"pstn-out-7\","
              "\"participant_identity\":\"callee\",\"participant_name\":\"Sam Smith\","
              "\"wait_until_answered\":true}");
}

TEST_F(PhoneSip, UnansweredCallEndsAfterItsTimeOut) {
    voice.runForCalls();
    phone.setAnswerTimeout(std::chrono::milliseconds(300));
    // The trunk must be answered, so that the request left hanging is the one that dials.
    livekit.then(trunkAnswer("ST_fxo"));
    livekit.otherwise(livekit.hold());
    EXPECT_EQ(phoneError(phone.call(fxoLine(), "Sam", "+441234567", "pstn-out-7")), "No one answered.");
}

TEST_F(PhoneSip, RefusedCallIsWorded) {
    voice.runForCalls();
    livekit.then(trunkAnswer("ST_fxo"));
    // The wording follows the 603 in the message, not the 500 given beside it.
    livekit.then(refusal("twirp error unknown: sip status: 603: Decline", 500));
    EXPECT_EQ(phoneError(phone.call(fxoLine(), "Sam", "+441234567", "pstn-out-7")),
              "They declined the call.");
}

TEST_F(PhoneSip, InRoomComparesWholeIdentities) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        bool expected;
    };
    // "samantha" contains "sam", so a search by substring would wrongly find the caller in this
    // room.
    const Json people{{"participants", Json::array({Json{{"sid", "PA_1"}, {"identity", "samantha"}},
                                                    Json{{"sid", "PA_2"}, {"identity", "callee"}}})}};
    // Refusals, unreadable answers and dropped connections all count as "not in the room" and
    // don't throw. Several of these answers contain "sam" outside an identity, which must not
    // match either.
    const Case cases[] = {
        {"only a longer name", HttpPeer::json(people), false},
        {"whole name", HttpPeer::json(Json{{"participants", Json::array({Json{{"identity", "sam"}}})}}),
         true},
        {"name in another field",
         HttpPeer::json(Json{{"participants", Json::array({Json{{"name", "sam"}}})}}), false},
        {"no participants", HttpPeer::json(Json::object()), false},
        {"refused", HttpPeer::json(Json{{"msg", "sam"}}, 404), false},
        {"garbage", HttpPeer::raw("sam sam"), false},
        {"hang-up", HttpPeer::hangUp(), false},
    };
    for (const Case& c : cases) {
        livekit.then(c.answer);
        EXPECT_EQ(run(phone.inRoom("pstn-in-1-_x_y", "sam")), c.expected) << c.name;
    }
    ASSERT_FALSE(livekit.seen().empty());
    EXPECT_EQ(target(0), "/twirp/livekit.RoomService/ListParticipants");
    EXPECT_EQ(body(0), "{\"room\":\"pstn-in-1-_x_y\"}");
    const Json claims = tokenClaims(livekit.seen()[0]);
    EXPECT_EQ(claims["video"].value("room", ""), "pstn-in-1-_x_y");
    // The lookup's token is bound to one room and has a window of 70 seconds, against 310 for the
    // SIP request above.
    EXPECT_EQ(claims.value("exp", 0) - claims.value("nbf", 0), 60 + 10);
}

TEST_F(PhoneSip, InRoomWithoutAMediaServerIsFalse) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Listening first lets the system pick a free port. Once the server is closed nothing answers
    // there, so the connection itself fails, and that too must read as false.
    const quint16 port = closed.serverPort();
    closed.close();
    phone.setLivekitUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    EXPECT_FALSE(run(phone.inRoom("room", "callee")));
}

} // namespace
} // namespace harlune::testing
