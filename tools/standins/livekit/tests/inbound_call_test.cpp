#include "platform/testing/checkout_paths.h"
#include "tools/standins/livekit/access_token.h"
#include "tools/standins/livekit/sip_digest.h"
#include "tools/standins/livekit/sip_message.h"
#include "tools/standins/livekit/tests/media_server_fixture.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QUdpSocket>

namespace {

using platform::testing::ProgramPeer;
using standin::SipMessage;
using standin::testing::body;
using standin::testing::MediaServerTest;
using namespace std::chrono_literals;

// The SIP service stand-in (with its Redis) beside the media server, and an own-number line set up the way
// the phone service does it: an inbound trunk for the gateway and a dispatch rule into "pstn-in-12-" rooms.
class InboundCallTest : public MediaServerTest {
protected:
    // The order matters: the base class provides the media server's port, Redis must accept
    // connections before the SIP service starts, and the admin token must exist before addLine
    // uses it.
    void SetUp() override {
        MediaServerTest::SetUp();
        const quint16 redisPort = platform::testing::freePort();
        // An empty "--save" and "--appendonly no" turn persistence off, so Redis leaves nothing on
        // disk.
        redis.start("redis-server", {"--port", QString::number(redisPort), "--bind", "127.0.0.1", "--save",
                                     "", "--appendonly", "no"});
        ASSERT_TRUE(redis.waitFor("Ready to accept connections")) << redis.output().constData();
        sipPort = platform::testing::freePort();
        const QString config = folder.filePath("sip.yaml");
        standin::testing::writeFile(config,
                                    "api_key: harlune\napi_secret: " + standin::testing::apiSecret.toUtf8() +
                                        "\nws_url: ws://127.0.0.1:" + QByteArray::number(port) +
                                        "\nredis:\n  address: 127.0.0.1:" + QByteArray::number(redisPort) +
                                        "\nsip_port: " + QByteArray::number(sipPort) + "\n");
        sip.start(platform::testing::buildPath(QStringLiteral(LIVEKIT_SIP_STANDIN_PATH)),
                  {"--config", config});
        ASSERT_TRUE(sip.waitFor("sip signaling listening")) << sip.output().constData();
        // A token with the SIP admin grant, which addLine sends with its requests to the SIP API.
        const std::vector<Json> tokens = sdk(Json::array({Json{{"token", {{"sip", {{"admin", true}}}}}}}));
        ASSERT_EQ(tokens.size(), 1u);
        admin = platform::toQString(tokens[0]["result"].get<std::string>());
        addLine(12, {{"name", "My number +441234"},
                     {"numbers", {"+441234"}},
                     {"allowed_addresses", {"127.0.0.1/32"}},
                     {"auth_username", "sipgw"},
                     {"auth_password", "gateway-pass"},
                     {"headers_to_attributes", {{"X-HL-Line", "hl.line"}}}});
    }

    // Creates the trunk first, because the rule is tied to it by the id in the reply. The line id
    // only shapes the room prefix: 12 gives "pstn-in-12-".
    void addLine(int lineId, const Json& trunk) {
        const auto [status, created] =
            post("livekit.SIP/CreateSIPInboundTrunk", body({{"trunk", trunk}}), admin);
        ASSERT_EQ(status, 200) << created.dump();
        const std::string prefix = "pstn-in-" + std::to_string(lineId) + "-";
        const auto [ruleStatus, rule] =
            post("livekit.SIP/CreateSIPDispatchRule",
                 body({{"rule", {{"dispatch_rule_individual", {{"room_prefix", prefix}}}}},
                       {"trunk_ids", {created["sip_trunk_id"]}},
                       {"name", "Answer my number"}}),
                 admin);
        ASSERT_EQ(ruleStatus, 200) << rule.dump();
    }

    // Sends one INVITE from the loopback address and returns the first final answer (status 0 if none came).
    SipMessage invite(const QByteArray& called, const QByteArray& authorization = {}) {
        QUdpSocket socket;
        // Port 0 lets the system choose. The bind comes first because the Via field below names
        // the resulting port.
        socket.bind(QHostAddress::LocalHost, 0);
        const QByteArray uri = "sip:" + called + "@127.0.0.1:" + QByteArray::number(sipPort);
        SipMessage request = SipMessage::request("INVITE", uri);
        // A new branch here and a new Call-ID below make each INVITE a separate call; with
        // repeated values the service could take it for a retransmission.
        request.addHeader("Via", "SIP/2.0/UDP 127.0.0.1:" + QByteArray::number(socket.localPort()) +
                                     ";branch=z9hG4bK" + standin::randomToken());
        request.addHeader("From", "<sip:+15550001111@127.0.0.1>;tag=caller");
        request.addHeader("To", '<' + uri + '>');
        request.addHeader("Call-ID", standin::randomToken());
        // Stays at 1 even with credentials, since such an INVITE is sent as a new call and does
        // not continue the challenged one.
        request.addHeader("CSeq", "1 INVITE");
        request.addHeader("X-HL-Line", "line12");
        if (!authorization.isEmpty())
            request.addHeader("Authorization", authorization);
        socket.writeDatagram(request.serialise(), QHostAddress::LocalHost, sipPort);
        for (;;) {
            // The five seconds apply to each datagram, not to the whole exchange. The empty
            // message returned on silence has status 0, which matches no status the tests expect.
            if (!QTest::qWaitFor([&] { return socket.hasPendingDatagrams(); }, 5000))
                return {};
            const std::optional<SipMessage> answer =
                standin::parseSipMessage(socket.receiveDatagram().data());
            // Provisional answers such as 100 or 180, and datagrams that do not parse, are passed
            // over until a final one comes.
            if (answer && answer->status >= 200)
                return *answer;
        }
    }

    QString admin;
    quint16 sipPort = 0;
    ProgramPeer redis;
    ProgramPeer sip;
};

TEST_F(InboundCallTest, CallerJoinsTheDispatchRulesRoomUntilHangingUp) {
    ProgramPeer caller;
    // Plays the scenario file once ("-m 1") with the line's credentials. The "-key" pairs fill in
    // the scenario's "caller" and "line" keywords, whose values come back in the participant's
    // attributes below.
    caller.start("sipp",
                 {"-sf",
                  platform::testing::sourcePath(QStringLiteral(LIVEKIT_STANDIN_FIXTURES "/uac_call.xml")),
                  "-s",
                  "+441234",
                  "-key",
                  "caller",
                  "+15551230000",
                  "-key",
                  "line",
                  "line12",
                  "-au",
                  "sipgw",
                  "-ap",
                  "gateway-pass",
                  "-i",
                  "127.0.0.1",
                  "-p",
                  QString::number(platform::testing::freePort()),
                  QStringLiteral("127.0.0.1:%1").arg(sipPort),
                  "-m",
                  "1",
                  "-nostdin",
                  "-timeout",
                  "30s"});
    // The log line is the signal that the caller is in; it also carries the generated room name,
    // which cannot be known beforehand.
    ASSERT_TRUE(sip.waitFor("joined room"))
        << sip.output().constData() << caller.output().right(2000).constData();
    static const QRegularExpression joined(QStringLiteral("joined room (\\S+)"));
    const QString room = joined.match(QString::fromUtf8(sip.output())).captured(1);
    // The name is the rule's prefix, the caller's number between underscores and twelve random
    // characters, such as "pstn-in-12-_+15551230000_ab12cd34ef56".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pstn-in-12-_\\+15551230000_[a-z0-9]{12}$"))
                    .match(room)
                    .hasMatch())
        << room.toStdString();
    // Asked at once, by hand: the caller hangs up a few seconds after answering.
    const QString roomAdmin = standin::signToken(
        "harlune", standin::testing::apiSecret,
        {{"video", {{"roomAdmin", true}, {"roomList", true}, {"room", platform::toStdString(room)}}}});
    const QByteArray askRoom = body({{"room", platform::toStdString(room)}});
    const auto [roomsStatus, rooms] = post("livekit.RoomService/ListRooms", "{}", roomAdmin);
    ASSERT_EQ(roomsStatus, 200) << rooms.dump();
    EXPECT_EQ(rooms["rooms"][0]["name"], platform::toStdString(room));
    const auto [status, seen] = post("livekit.RoomService/ListParticipants", askRoom, roomAdmin);
    ASSERT_EQ(status, 200) << seen.dump();
    ASSERT_EQ(seen["participants"].size(), 1u) << seen.dump();
    const Json participant = seen["participants"][0];
    EXPECT_EQ(participant["identity"], "sip_+15551230000");
    EXPECT_EQ(participant["kind"], "SIP");
    EXPECT_EQ(participant["attributes"]["hl.line"], "line12");
    EXPECT_EQ(participant["attributes"]["sip.phoneNumber"], "+15551230000");
    // The number that was called, as opposed to the caller's own in "sip.phoneNumber".
    EXPECT_EQ(participant["attributes"]["sip.trunkPhoneNumber"], "+441234");
    // The caller hangs up: sipp ends well once its BYE is answered, and the room is empty again.
    EXPECT_EQ(platform::testing::runTask(caller.waitForExit(), 40s).code, 0)
        << caller.output().right(2000).constData();
    // The room itself remains after the last participant leaves, so the expected answer is 200
    // with an empty list, not an error.
    const auto [afterStatus, after] = participantsAfterHangUp(askRoom, roomAdmin);
    EXPECT_EQ(afterStatus, 200);
    EXPECT_EQ(after["participants"], Json::array());
}

TEST_F(InboundCallTest, CallsNoTrunkTakesAreRefused) {
    addLine(13, {{"numbers", {"+445555"}}, {"allowed_addresses", {"10.1.2.3/32"}}});
    EXPECT_EQ(invite("+449999").status, 404) << "a number no trunk has";
    EXPECT_EQ(invite("+445555").status, 404) << "a sender the trunk does not allow";

    // Fetches a genuine challenge, so that the next attempt fails on its password alone.
    const SipMessage challenge = invite("+441234");
    ASSERT_EQ(challenge.status, 401) << "no credentials";
    // Must equal the Request-URI that invite() builds, because the digest is computed over the
    // URI.
    const QByteArray uri = "sip:+441234@127.0.0.1:" + QByteArray::number(sipPort);
    const QByteArray wrong = standin::digestAnswer(challenge.header("WWW-Authenticate"), "sipgw",
                                                   "not-the-password", "INVITE", uri);
    EXPECT_EQ(invite("+441234", wrong).status, 403) << "wrong password";
    // The reverse case: the password is right but the nonce is invented. That brings a new
    // challenge (401), where a wrong password brings 403.
    const QByteArray stale = standin::digestAnswer("Digest realm=\"livekit\", nonce=\"made-up\"", "sipgw",
                                                   "gateway-pass", "INVITE", uri);
    EXPECT_EQ(invite("+441234", stale).status, 401) << "a nonce the service never gave";

    // Garbage does not stop the service.
    QUdpSocket junk;
    // The length is given explicitly because the text starts with a zero byte, where a C string
    // would end.
    junk.writeDatagram(QByteArray("\x00\xff garbage\r\n\r\n", 15), QHostAddress::LocalHost, sipPort);
    // A new challenge proves that the service still answers, and its nonce is then used for the
    // one attempt that must succeed.
    const SipMessage fresh = invite("+441234");
    ASSERT_EQ(fresh.status, 401);
    const SipMessage right = invite("+441234", standin::digestAnswer(fresh.header("WWW-Authenticate"),
                                                                     "sipgw", "gateway-pass", "INVITE", uri));
    EXPECT_EQ(right.status, 200) << sip.output().constData();
}

} // namespace
