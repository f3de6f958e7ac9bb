/*
 * Makes the media server place SIP calls to a sipp process on loopback and checks both sides of
 * each call: the API's answer and sipp's exit code. A test normally starts the phone, creates a
 * trunk that points at phonePort, dials through that trunk and then waits for sipp to end. The
 * trunk stores the address as text, so phonePort has to be settled before outboundTrunk() is
 * called. Three tokens with separate grants are made in SetUp(), because creating trunks, dialling
 * and listing participants each need a different one.
 */
#include "platform/testing/checkout_paths.h"
#include "tools/standins/livekit/tests/media_server_fixture.h"

#include <QTimer>

namespace {

using platform::testing::ProgramPeer;
using standin::testing::body;
using standin::testing::MediaServerTest;
using namespace std::chrono_literals;

QString fixture(const QString& name) {
    return platform::testing::sourcePath(QStringLiteral(LIVEKIT_STANDIN_FIXTURES)) + u'/' + name;
}

// The media server dialling sipp, which plays the phone at the far end of an outbound trunk.
class OutboundDialTest : public MediaServerTest {
protected:
    void SetUp() override {
        // The server must be up and its port known before sdk() can pass the URL to the script.
        MediaServerTest::SetUp();
        // One run of the script makes all three tokens, and their order here fixes the indexes
        // below. The last one is tied to the room pstn-out-7, the room every dialled call in these
        // tests names.
        const std::vector<Json> tokens = sdk(Json::array(
            {Json{{"token", {{"sip", {{"admin", true}}}}}}, Json{{"token", {{"sip", {{"call", true}}}}}},
             Json{{"token", {{"video", {{"roomAdmin", true}, {"room", "pstn-out-7"}}}}}}}));
        ASSERT_EQ(tokens.size(), 3u);
        admin = platform::toQString(tokens[0]["result"].get<std::string>());
        caller = platform::toQString(tokens[1]["result"].get<std::string>());
        roomAdmin = platform::toQString(tokens[2]["result"].get<std::string>());
    }

    // sipp as the phone on `phonePort` (a free one unless set), ready when this returns.
    void startPhone(const QString& scenario, bool tcp, const QStringList& keys = {}) {
        // A test can choose the port beforehand, to create a trunk while nothing listens there
        // yet. Setting it back to 0 asks for a fresh one.
        if (phonePort == 0)
            phonePort = platform::testing::freePort();
        phone = std::make_unique<ProgramPeer>();
        // With -m 1 sipp exits after a single call, so its exit code speaks for that call alone.
        // The -t value picks one TCP or one UDP socket and must agree with the trunk's transport.
        // The -key pairs fill in keywords that the scenario file uses.
        phone->start("sipp", QStringList{"-sf", scenario, "-i", "127.0.0.1", "-p", QString::number(phonePort),
                                         "-m", "1", "-t", tcp ? "t1" : "u1", "-nostdin", "-timeout", "40s"} +
                                 keys);
        // Waits up to ten seconds for the port to be bound, since a call placed earlier could find
        // it closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return platform::testing::portBound(phonePort, tcp); }, 10000))
            << phone->output().constData();
    }

    // A refusing phone whose final answer is `statusLine`.
    void startRefusingPhone(const QString& statusLine, bool tcp) {
        QFile file(fixture("uas_refuse.xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString path = folder.filePath("refuse.xml");
        // The scenario is a template: with "486 Busy Here" every @STATUS@ becomes that text. The
        // result goes to the temporary folder, so the checked-in file stays unchanged, and a later
        // phone in the same test overwrites it.
        standin::testing::writeFile(path, file.readAll().replace("@STATUS@", statusLine.toUtf8()));
        startPhone(path, tcp);
    }

    QString outboundTrunk(const QString& transport, const Json& extra = Json::object()) {
        Json trunk{{"name", "Landline +441234"},
                   {"address", platform::toStdString(QStringLiteral("127.0.0.1:%1").arg(phonePort))},
                   {"numbers", {"+441234"}},
                   {"transport", platform::toStdString(transport)}};
        // Fields in extra are added to the trunk, and one with the same name replaces the default.
        trunk.update(extra);
        const auto [status, answer] =
            post("livekit.SIP/CreateSIPOutboundTrunk", body({{"trunk", trunk}}), admin);
        EXPECT_EQ(status, 200) << answer.dump();
        // An answer without an id gives an empty string. The failed status check above is then
        // already recorded, but the test goes on.
        return platform::toQString(answer.value("sip_trunk_id", std::string()));
    }

    // The phone service's own request: waits until answered.
    std::pair<int, Json> dial(const QString& trunkId, const Json& extra = Json::object()) {
        // wait_until_answered holds the HTTP answer back until the call is decided, which is what
        // lets a test read a SIP refusal from the status and body. As in outboundTrunk(), extra
        // replaces or adds top-level fields.
        Json request{{"sip_trunk_id", platform::toStdString(trunkId)},
                     {"sip_call_to", "+447700900123"},
                     {"room_name", "pstn-out-7"},
                     {"participant_identity", "callee"},
                     {"participant_name", "Sam"},
                     {"wait_until_answered", true}};
        request.update(extra);
        return post("livekit.SIP/CreateSIPParticipant", body(request), caller);
    }

    // Waits 45 s, longer than the 40 s timeout given to sipp, so a stuck call ends through sipp's
    // own timeout and leaves an exit code to check. A phone must have been started first.
    int phoneExit() { return platform::testing::runTask(phone->waitForExit(), 45s).code; }

    QString admin;
    QString caller;
    QString roomAdmin;
    quint16 phonePort = 0;
    std::unique_ptr<ProgramPeer> phone;
};

TEST_F(OutboundDialTest, AnsweredCallPutsTheCalleeInTheRoomUntilTheFarEndHangsUp) {
    startPhone(
        fixture("uas_answer.xml"), false,
        {"-key", "line", "X-HL-Line: line12", "-key", "user", "livekit", "-key", "password", "s3cret"});
    // The three steps share one run because the second needs the id made by the first:
    // "$0.sipTrunkId" refers to the result of step 0. The user name, password and header line here
    // have to match the keys given to the phone above.
    const std::vector<Json> results = sdk(
        Json::array({Json{{"client", "sip"},
                          {"method", "createSipOutboundTrunk"},
                          {"args",
                           {"My number +441234",
                            platform::toStdString(QStringLiteral("127.0.0.1:%1").arg(phonePort)),
                            {"+441234"},
                            {{"transport", 1},
                             {"authUsername", "livekit"},
                             {"authPassword", "s3cret"},
                             {"headers", {{"X-HL-Line", "line12"}}}}}}},
                     Json{{"client", "sip"},
                          {"method", "createSipParticipant"},
                          {"args",
                           {"$0.sipTrunkId",
                            "+447700900123",
                            "pstn-out-7",
                            {{"participantIdentity", "callee"},
                             {"participantName", "Sam"},
                             {"waitUntilAnswered", true}}}}},
                     Json{{"client", "room"}, {"method", "listParticipants"}, {"args", {"pstn-out-7"}}}}));
    ASSERT_EQ(results.size(), 3u);
    // The call step has to succeed before its result is worth reading. A refusal would carry an
    // error instead.
    ASSERT_EQ(results[1]["ok"], true) << results[1].dump();
    EXPECT_EQ(results[1]["result"]["participantIdentity"], "callee");
    EXPECT_EQ(results[1]["result"]["roomName"], "pstn-out-7");
    ASSERT_EQ(results[2]["ok"], true) << results[2].dump();
    ASSERT_EQ(results[2]["result"].size(), 1u);
    // The size check just above makes index 0 valid. The identity and name come from the dial
    // request, while sip.phoneNumber is the number that was dialled.
    const Json callee = results[2]["result"][0];
    EXPECT_EQ(callee["identity"], "callee");
    EXPECT_EQ(callee["name"], "Sam");
    EXPECT_EQ(callee["kind"], "SIP");
    EXPECT_EQ(callee["attributes"]["sip.phoneNumber"], "+447700900123");
    // sipp succeeds only when the INVITE carried the header and the digest answer and the BYE was answered.
    EXPECT_EQ(phoneExit(), 0) << phone->output().right(2000).constData();
    // sipp has exited by now, so the hang-up is over on the phone's side and only the server's
    // clean-up is awaited. The room is expected to outlast its last participant: the answer is 200
    // with an empty list, not 404.
    const auto [status, after] = participantsAfterHangUp(R"({"room":"pstn-out-7"})", roomAdmin);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(after["participants"], Json::array());
}

TEST_F(OutboundDialTest, RefusedCallsFailWithTheirStatusLine) {
    struct Case {
        const char* statusLine;
        bool tcp;
        int httpStatus;
        const char* code;
    };
    // Each row pairs the phone's final SIP answer with the HTTP status and twirp code the caller
    // should get. A busy phone's 486 becomes 429, for example, while 404 stays 404. The rows also
    // alternate between TCP and UDP, so refusals are read over both.
    const Case cases[] = {
        {"486 Busy Here", true, 429, "resource_exhausted"},
        {"603 Decline", false, 403, "permission_denied"},
        {"480 Temporarily Unavailable", false, 408, "deadline_exceeded"},
        {"404 Not Found", true, 404, "not_found"},
    };
    for (const Case& c : cases) {
        // Clearing the port gives each case a fresh one, so no case has to bind the port the
        // previous phone used.
        phonePort = 0;
        // The phone comes first because outboundTrunk() reads the port that this call picks.
        startRefusingPhone(c.statusLine, c.tcp);
        const auto [status, answer] = dial(outboundTrunk(c.tcp ? "SIP_TRANSPORT_TCP" : "SIP_TRANSPORT_UDP"));
        EXPECT_EQ(status, c.httpStatus) << c.statusLine << answer.dump();
        EXPECT_EQ(answer["code"], c.code) << c.statusLine;
        EXPECT_TRUE(platform::toQString(answer["msg"].get<std::string>()).contains(c.statusLine))
            << answer.dump();
        // The SIP status is expected as a string of three digits: "486 Busy Here" gives "486".
        EXPECT_EQ(answer["meta"]["sip_status_code"], QByteArray(c.statusLine).left(3).toStdString());
        // sipp ends well only once the refusal was acknowledged.
        EXPECT_EQ(phoneExit(), 0) << c.statusLine << phone->output().right(2000).constData();
    }
}

TEST_F(OutboundDialTest, APhoneThatListensOnlyAfterTheFirstInviteIsStillHeard) {
    // Choosing the port now lets the trunk be created before any phone exists. startPhone() later
    // keeps this port because it isn't 0.
    phonePort = platform::testing::freePort();
    const QString trunk = outboundTrunk("SIP_TRANSPORT_UDP");
    // The first INVITE meets a closed port (the kernel answers "unreachable"); the phone takes a resent one.
    QTimer::singleShot(700ms, [&] { startRefusingPhone("486 Busy Here", false); });
    const auto [status, answer] = dial(trunk);
    EXPECT_EQ(status, 429) << answer.dump();
    EXPECT_TRUE(platform::toQString(answer["msg"].get<std::string>()).contains("486 Busy Here"))
        << answer.dump();
    EXPECT_EQ(phoneExit(), 0) << phone->output().right(2000).constData();
}

TEST_F(OutboundDialTest, WrongCredentialsAreRefusedByThePhone) {
    // This trunk sets no extra header, so the line key is INVITE, a word found in any INVITE
    // request, rather than a header line.
    startPhone(fixture("uas_answer.xml"), true,
               {"-key", "line", "INVITE", "-key", "user", "livekit", "-key", "password", "s3cret"});
    const auto [status, answer] =
        dial(outboundTrunk("SIP_TRANSPORT_TCP", {{"auth_username", "livekit"}, {"auth_password", "wrong"}}));
    EXPECT_EQ(status, 403);
    EXPECT_TRUE(platform::toQString(answer["msg"].get<std::string>()).contains("403 Forbidden"))
        << answer.dump();
    // Searches the whole answer, message and metadata included, for the password the trunk was
    // given.
    EXPECT_FALSE(answer.dump().find("wrong") != std::string::npos) << "the password leaked";
    EXPECT_EQ(phoneExit(), 0) << phone->output().right(2000).constData();
}

TEST_F(OutboundDialTest, UnansweredCallIsCancelledAfterTheRingingTimeout) {
    startPhone(fixture("uas_ring.xml"), false);
    // The short ringing timeout goes in the dial request, not in the trunk. It ends the call after
    // about a second, well inside sipp's 40 s limit.
    const auto [status, answer] = dial(outboundTrunk("SIP_TRANSPORT_UDP"), {{"ringing_timeout", "1s"}});
    EXPECT_EQ(status, 408) << answer.dump();
    EXPECT_TRUE(platform::toQString(answer["msg"].get<std::string>()).contains("no answer")) << answer.dump();
    // The server has to finish the call properly towards the phone as well as report it: sipp must
    // also end with success.
    EXPECT_EQ(phoneExit(), 0) << phone->output().right(2000).constData();
}

TEST_F(OutboundDialTest, DialRefusals) {
    // Nothing is started on this port. A request that gets as far as connecting ends in 503, so
    // the 400, 403 and 404 rows also show that those requests were refused before any call was
    // tried.
    phonePort = platform::testing::freePort();
    const QString nobodyThere = outboundTrunk("SIP_TRANSPORT_TCP");
    // Creating a TLS trunk is expected to succeed, as outboundTrunk() checks for 200. The refusal
    // comes only when it is dialled.
    const QString overTls = outboundTrunk("SIP_TRANSPORT_TLS");
    struct Case {
        const char* name;
        // Holds just the fields that differ from the base request in the loop. An empty room_name,
        // for instance, replaces the valid one.
        Json request;
        QString token;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"no one listening",
         {{"sip_trunk_id", platform::toStdString(nobodyThere)}},
         caller,
         503,
         "unavailable"},
        {"unknown trunk", {{"sip_trunk_id", "ST_nothing"}}, caller, 404, "not_found"},
        {"admin grant without call grant",
         {{"sip_trunk_id", platform::toStdString(nobodyThere)}},
         admin,
         403,
         "permission_denied"},
        {"number carrying a URI",
         {{"sip_trunk_id", platform::toStdString(nobodyThere)}, {"sip_call_to", "1@evil.test;x=y"}},
         caller,
         400,
         "invalid_argument"},
        {"header with a line break",
         {{"sip_trunk_id", platform::toStdString(nobodyThere)}, {"headers", {{"X-A", "1\r\nX-B: 2"}}}},
         caller,
         400,
         "invalid_argument"},
        {"no room",
         {{"sip_trunk_id", platform::toStdString(nobodyThere)}, {"room_name", ""}},
         caller,
         400,
         "invalid_argument"},
        {"TLS trunk", {{"sip_trunk_id", platform::toStdString(overTls)}}, caller, 501, "unimplemented"},
    };
    for (const Case& c : cases) {
        Json request{
            {"sip_call_to", "+447700900123"}, {"room_name", "pstn-out-7"}, {"wait_until_answered", true}};
        request.update(c.request);
        // Calls post() directly because dial() always uses the caller token, and one row needs the
        // admin token.
        const auto [status, answer] = post("livekit.SIP/CreateSIPParticipant", body(request), c.token);
        EXPECT_EQ(status, c.status) << c.name << answer.dump();
        // A missing code reads as null and fails the comparison, with the case name in the
        // message.
        EXPECT_EQ(answer.value("code", Json()), c.code) << c.name;
    }
}

} // namespace
