/*
 * Runs the phone service and the call rooms against a real server process, started anew for each
 * test with its own port and config file. Tests that dial also start sipp as the device at the
 * other end, playing a scenario copied into the temporary directory. Results are checked through
 * return values, the worded errors and the server's own view of rooms and participants.
 */
#include "harlune_core/services/phone/local_rooms.h"
#include "harlune_core/services/phone/tests/phone_fixture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/program_peer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

namespace harlune::testing {
namespace {

using platform::testing::ProgramPeer;

// Found from this source file's own path, so the tests do not depend on the working directory.
QString phoneFixture(const QString& name) {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/") + name;
}

// Port 0 lets the system choose. The probe socket closes on return, which frees the port for the
// device.
quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The phone service against the media server stand-in, which creates trunks and rules, checks tokens and
// dials trunks over SIP, on free loopback ports.
class PhoneMediaServer : public PhoneTest {
protected:
    void SetUp() override {
        // The stand-in checks the tokens' times against its own clock.
        clock.setNowMs(QDateTime::currentMSecsSinceEpoch());
        const quint16 port = platform::testing::freePort();
        const QString config = dir.filePath("standin-livekit.yaml");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The server is given the secret that the voice engine holds, so both sides use the same
        // key for tokens.
        file.write("port: " + QByteArray::number(port) +
                   "\nkeys:\n  harlune: " + voice.secrets().apiSecret().toUtf8() + "\n");
        // Closed before the start, so the whole config is on disk when the server reads it.
        file.close();
        server.start(platform::testing::buildPath(QStringLiteral(LIVEKIT_SERVER_STANDIN_PATH)),
                     {"--config", config});
        // Requests may go out only after this text appears; before that the port may not be
        // listening yet.
        ASSERT_TRUE(server.waitFor("starting LiveKit server")) << server.output().constData();
        phone.setLivekitUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        voice.runForCalls();
    }

    // An FXO device (sipp) on a free UDP port that takes one call with `scenario`, its "@STATUS@" replaced
    // by `status`; the line dials it.
    Json startDevice(ProgramPeer& device, const QString& name, const QByteArray& status = {}) {
        // EXPECT is used here because ASSERT macros work only in functions that return void.
        QFile source(phoneFixture(name));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QString scenario = dir.filePath(name);
        QFile copy(scenario);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // With status "486 Busy Here", that text takes the marker's place. Truncating lets a later
        // row of the same test write its own status over the previous copy.
        copy.write(source.readAll().replace("@STATUS@", status));
        copy.close();
        const QString sipp = QStandardPaths::findExecutable(QStringLiteral("sipp"));
        EXPECT_FALSE(sipp.isEmpty()) << "sipp is not installed; run scripts/deps.sh";
        const quint16 port = freeUdpPort();
        // "-m 1" makes sipp stop after one call, so every dialled call needs a device of its own.
        device.start(
            sipp, {"-sf", scenario, "-i", "127.0.0.1", "-p", QString::number(port), "-m", "1", "-nostdin"});
        // The port is part of the host text and so of the outbound trunk's key, which means a
        // device on another port gets a new trunk, not the cached one.
        return Json{{"provider", "fxo"},
                    {"lineId", 9},
                    {"number", "+442079460000"},
                    {"host", platform::toStdString(QStringLiteral("127.0.0.1:%1").arg(port))}};
    }

    // Being a member of the derived class, it is destroyed before the fixture's temporary
    // directory, which holds its config.
    ProgramPeer server;
};

TEST_F(PhoneMediaServer, EveryLineKindIsSetUp) {
    const Json own{{"provider", "sip"}, {"lineId", 12}, {"number", "+442071234567"}};
    const Json fxo{
        {"provider", "fxo"},   {"lineId", 3},         {"number", "+441234"}, {"host", "192.168.1.40:5062"},
        {"gatewayUser", "gw"}, {"gatewayPass", "pw"}, {"sipUser", "dev"},    {"sipPass", "devpw"}};
    const Json twilio{{"provider", "twilio"},     {"lineId", 4},
                      {"number", "+15551234567"}, {"sipDomain", "hl-a.pstn.twilio.com"},
                      {"sipUser", "u"},           {"sipPass", "p"}};
    for (const Json& line : {own, fxo, twilio})
        EXPECT_TRUE(run(phone.outboundTrunk(line)).startsWith("ST_")) << line.dump();
    // Three different keys, so no line was given the trunk of another.
    EXPECT_EQ(phone.trunkIds().size(), 3);
    run(phone.addGatewayLine(own, 12));
    run(phone.addFxoLine(fxo, 3));
    run(phone.addTwilioLine(twilio, 4));
    // The inbound keys differ by kind: id and number for an own number, the id alone for a
    // landline, the bare number for Twilio.
    EXPECT_EQ(phone.linesSetUp(), (QSet<QString>{"sipgw:12:+442071234567", "fxo:3", "+15551234567"}));

    // A restarted phone service meets the media server's trunks: Twilio and own numbers count them as set
    // up, a landline reports the refusal.
    phone.reset();
    // The server kept its trunks over the reset, so it refuses these as conflicting. Both kinds
    // pass conflictIsDone as true, and the lines are marked as set up all the same.
    run(phone.addGatewayLine(own, 12));
    run(phone.addTwilioLine(twilio, 4));
    EXPECT_EQ(phone.linesSetUp(), (QSet<QString>{"sipgw:12:+442071234567", "+15551234567"}));
    // Landlines pass conflictIsDone as false, so the same refusal reaches the caller and "fxo:3"
    // is not marked.
    EXPECT_TRUE(phoneError(phone.addFxoLine(fxo, 3)).contains("Conflicting inbound"));
}

TEST_F(PhoneMediaServer, RefusalsOfTheDialledDeviceAreWorded) {
    struct Case {
        const char* status;
        const char* expected;
    };
    const Case cases[] = {
        {"486 Busy Here", "The line was busy."},
        {"603 Decline", "They declined the call."},
        {"480 Temporarily Unavailable", "No one answered."},
        {"404 Not Found", "That number doesn’t exist."},
    };
    for (const Case& c : cases) {
        // Created inside the loop, because each sipp process takes a single call.
        ProgramPeer device;
        const Json line = startDevice(device, "fxo_refuses.xml", c.status);
        EXPECT_EQ(phoneError(phone.call(line, "Sam", "+442079461111", "pstn-out-1")),
                  QString::fromUtf8(c.expected))
            << c.status << device.output().constData();
    }
}

TEST_F(PhoneMediaServer, AnsweredCallIsInItsRoom) {
    ProgramPeer device;
    const Json line = startDevice(device, "fxo_answers.xml");
    // Asked before the call: a room that does not exist yet gives false, not an error.
    EXPECT_FALSE(run(phone.inRoom("pstn-out-5", "callee")));
    run(phone.call(line, "Sam", "+442079461111", "pstn-out-5"));
    EXPECT_TRUE(run(phone.inRoom("pstn-out-5", "callee")));
    // "call" is the start of "callee", so this fails if identities are matched by prefix. The next
    // check does the same job for the room.
    EXPECT_FALSE(run(phone.inRoom("pstn-out-5", "call")));
    EXPECT_FALSE(run(phone.inRoom("pstn-out-6", "callee")));
}

// The desktop's call rooms against the media server stand-in: the agent goes into a room, which then
// exists, and ending the call deletes it.
TEST_F(PhoneMediaServer, LocalRoomsSendTheAgentFindTheRoomAndEndTheCall) {
    LocalRooms rooms([this]() -> VoiceEngine* { return &voice; });
    rooms.setMediaUrl(phone.livekitUrl());
    const QString room = QStringLiteral("talk-42");
    EXPECT_FALSE(run(rooms.roomExists(room))) << "a room the server does not know is no error";
    // No separate step creates the room; sending the agent is enough, as the next check shows.
    run(rooms.sendAgent(room, QStringLiteral(R"({"mode":"talk"})")));
    EXPECT_TRUE(run(rooms.roomExists(room)));
    // "talk-4" is the start of "talk-42", so only a match on the whole name gives false.
    EXPECT_FALSE(run(rooms.roomExists(QStringLiteral("talk-4"))));
    // Asks the server directly, as LocalRooms has no method of its own here for listing what was
    // sent. The last argument repeats the room for the token.
    const Json dispatches = run(rooms.twirp(QStringLiteral("AgentDispatchService"),
                                            QStringLiteral("ListDispatch"), Json{{"room", "talk-42"}}, room));
    // Exactly one dispatch must exist before element 0 is read; the dump shows what came instead.
    ASSERT_EQ(dispatches["agent_dispatches"].size(), 1u) << dispatches.dump();
    EXPECT_EQ(dispatches["agent_dispatches"][0]["agent_name"], "");
    EXPECT_EQ(dispatches["agent_dispatches"][0]["metadata"], R"({"mode":"talk"})");

    run(rooms.endCall(room));
    EXPECT_FALSE(run(rooms.roomExists(room)));
    // Ending a call twice is reported in the server's own words, unlike on a companion, where
    // endCall succeeds without a request.
    EXPECT_EQ(phoneError(rooms.endCall(room)), "requested room does not exist");
}

TEST_F(PhoneMediaServer, JoinTokensLetTheirHolderIntoTheirRoomWithTheAskedRights) {
    LocalRooms rooms([this]() -> VoiceEngine* { return &voice; });
    struct Case {
        const char* name;
        bool canPublish;
        bool canUpdateOwnMetadata;
        bool hidden;
    };
    // The rows keep the rights apart: only "listen in" is hidden and may not publish, and only
    // "take over" may change its own metadata.
    const Case cases[] = {
        {"talk", true, false, false},
        {"listen in", false, false, true},
        {"take over", true, true, false},
    };
    for (const Case& c : cases) {
        // "listen in" gives "person-listen-in". A separate identity per row keeps a participant
        // from an earlier row from satisfying the last check.
        const QString identity = QStringLiteral("person-%1").arg(QString::fromUtf8(c.name).replace(' ', '-'));
        const QString token =
            run(rooms.joinToken(c.canPublish, identity, QStringLiteral("Sam"),
                                QStringLiteral("pstn-in-3-room"), c.canUpdateOwnMetadata, c.hidden));
        // The payload is the middle of the three parts. It is decoded without checking the
        // signature, which is left to the join request below.
        const Json claims = platform::parseJson(QByteArray::fromBase64(token.section('.', 1, 1).toLatin1(),
                                                                       QByteArray::Base64UrlEncoding |
                                                                           QByteArray::OmitTrailingEquals))
                                .value_or(Json());
        EXPECT_EQ(claims["sub"], platform::toStdString(identity)) << c.name;
        EXPECT_EQ(claims["name"], "Sam") << c.name;
        const Json video = claims["video"];
        EXPECT_EQ(video["room"], "pstn-in-3-room") << c.name;
        EXPECT_EQ(video["canPublish"], c.canPublish) << c.name;
        // The right to send data follows the right to publish, so a listener has neither.
        EXPECT_EQ(video["canPublishData"], c.canPublish) << c.name;
        // value() lets the token leave this claim out when it is false. The claims read with []
        // must be present, as a const Json cannot supply a missing key.
        EXPECT_EQ(video.value("hidden", false), c.hidden) << c.name;
        EXPECT_EQ(video.value("canUpdateOwnMetadata", false), c.canUpdateOwnMetadata) << c.name;
        EXPECT_EQ(video["roomAdmin"], false) << c.name << ": a person gets no admin rights";

        // The media server takes the token: its holder joins that room.
        platform::http::HttpClient client;
        // The request names neither room nor identity, so the server can take them only from the
        // token.
        platform::http::ClientRequest join;
        join.method = "POST";
        join.url = QUrl(phone.livekitUrl() + QStringLiteral("/standin/join"));
        join.setHeader("Authorization", "Bearer " + token.toUtf8());
        join.body = R"({"name":"Sam","kind":"STANDARD"})";
        EXPECT_EQ(run(client.send(std::move(join))).status, 200) << c.name;
        // Looked up through the phone service, which shows that the holder arrived in the token's
        // room under the token's identity.
        EXPECT_TRUE(run(phone.inRoom(QStringLiteral("pstn-in-3-room"), identity))) << c.name;
    }
}

} // namespace
} // namespace harlune::testing
