/*
 * Real HTTP requests go to the fixture's running server, and the tests compare status and body
 * with fixed sentences. The token decides the path: the engine's token from loopback leads to the
 * engine handler, whose calls are counted in engineCalls, and a paired device's token leads to a
 * command under /api/. Access cases go through curl, while body, failure and last-seen cases use
 * the in-process client. The later tests build further servers on the same database to check
 * ports, discovery and engine tokens.
 */
#include "harlune_core/testing/host_server_fixture.h"

#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QTcpServer>
#include <QUdpSocket>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

const QByteArray kNotPaired = R"({"error":"This device is not paired. Pair it again."})";
const QByteArray kNotFound = R"({"error":"Not found"})";

class HostServerTest : public HostServerFixture {
protected:
    platform::http::ClientResponse send(QByteArray method, const QString& pathAndQuery, QByteArray body = {},
                                        const QString& token = {}) {
        platform::http::ClientRequest request;
        request.method = std::move(method);
        request.url = QUrl(url(pathAndQuery));
        request.body = std::move(body);
        // With no token the header is left out altogether, which is how the tests play an unpaired
        // caller.
        if (!token.isEmpty())
            request.setHeader("Authorization", "Bearer " + token.toUtf8());
        return platform::testing::runTask(client.send(request), 20s);
    }

    platform::http::HttpClient client;
};

// Both the answer and the engine's call count are checked, since a device command and an engine
// route can each give 200. The engine's token takes even /api/status to the engine. A device's
// token gets 404 for an engine route, for a path outside /api/ and for one with a further level,
// such as /api/status/x.
TEST_F(HostServerTest, TokensDecideWhoIsServedAndWhere) {
    // A token of the right length that is not the engine's: the last character changed.
    QString nearlyEngine = server->engineToken();
    // An 'A' at the end becomes 'B' and everything else becomes 'A', so the result differs from
    // the real token whatever that ends in. A fixed replacement would now and then produce the
    // real one.
    nearlyEngine.back() = nearlyEngine.back() == u'A' ? u'B' : u'A';
    const QString engine = server->engineToken();
    struct TokenCase {
        const char* name;
        QStringList arguments;
        int status;
        QByteArray body;
        bool reachesEngine;
    };
    const TokenCase cases[] = {
        {"engine token as bearer",
         {"-H", "Authorization: Bearer " + engine, url("/api/call-slot?room=r1")},
         200,
         R"({"engine":"/api/call-slot"})",
         true},
        {"engine token in the query",
         {url("/api/call-text?token=" + engine)},
         200,
         R"({"engine":"/api/call-text"})",
         true},
        {"engine token on a device command's path",
         {url("/api/status?token=" + engine)},
         200,
         R"({"engine":"/api/status"})",
         true},
        {"engine token on any path",
         {url("/v1/chat/completions?token=" + engine)},
         200,
         R"({"engine":"/v1/chat/completions"})",
         true},
        {"no token", {url("/api/status")}, 401, kNotPaired, false},
        {"engine token one character off",
         {url("/api/call-slot?token=" + nearlyEngine)},
         401,
         kNotPaired,
         false},
        {"made-up token", {"-H", "Authorization: Bearer x", url("/api/status")}, 401, kNotPaired, false},
        {"device token as bearer",
         {"-H", "Authorization: Bearer " + deviceToken, url("/api/status")},
         200,
         QByteArray(R"({"device":)") + QByteArray::number(deviceId) + R"(,"arguments":{}})",
         false},
        {"device token, scheme in lower case",
         {"-H", "authorization: bearer " + deviceToken, url("/api/status")},
         200,
         QByteArray(R"({"device":)") + QByteArray::number(deviceId) + R"(,"arguments":{}})",
         false},
        {"device token in the query",
         {url("/api/status?token=" + deviceToken)},
         200,
         QByteArray(R"({"device":)") + QByteArray::number(deviceId) + R"(,"arguments":{}})",
         false},
        {"device token on an engine route",
         {url("/api/call-slot?room=r1&token=" + deviceToken)},
         404,
         kNotFound,
         false},
        {"device token outside /api/", {url("/status?token=" + deviceToken)}, 404, kNotFound, false},
        {"device token on a nested path", {url("/api/status/x?token=" + deviceToken)}, 404, kNotFound, false},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so without this the calls of earlier rows would be counted
        // again.
        engineCalls.clear();
        const CurlAnswer answer = curl(c.arguments);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(engineCalls.size(), c.reachesEngine ? 1u : 0u);
    }
}

// The engine's token counts only together with a loopback caller. Connecting to this machine's own
// outside address makes the request arrive from a non-loopback address without a second computer.
// Query and bearer header are both tried, as the server reads a token from either.
TEST_F(HostServerTest, TheEngineTokenFromAnotherAddressIsRefused) {
    const QHostAddress outside = outsideAddress();
    if (outside.isNull())
        GTEST_SKIP() << "this machine has no IPv4 address besides loopback";
    const QString host = outside.toString();
    const CurlAnswer engine = curl({url("/api/call-slot?room=r1&token=" + server->engineToken(), host)});
    EXPECT_EQ(engine.status, 401);
    EXPECT_EQ(engine.body, kNotPaired);
    const CurlAnswer bearer =
        curl({"-H", "Authorization: Bearer " + server->engineToken(), url("/api/call-slot?room=r1", host)});
    EXPECT_EQ(bearer.status, 401);
    EXPECT_TRUE(engineCalls.empty());
    // The same address is served with a device token, so the refusal above is the token's.
    const CurlAnswer device = curl({url("/api/status?token=" + deviceToken, host)});
    EXPECT_EQ(device.status, 200);
}

TEST_F(HostServerTest, AnswersJsonInUtf8) {
    const auto answer = send("GET", "/api/status", {}, deviceToken);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "application/json; charset=utf-8");
    const auto refused = send("GET", "/api/status");
    EXPECT_EQ(refused.header("content-type"), "application/json; charset=utf-8");
}

// The status command echoes its arguments, so a 200 shows what the body was turned into. An empty
// POST counts as {}, while three spaces are a broken body and not an empty one.
TEST_F(HostServerTest, BodiesAreCommandArgumentsOrRefused) {
    QByteArray deep;
    // Builds {"a":{"a":...1}} with 1000 objects inside one another. It is well-formed JSON, so the
    // refusal can only come from its depth.
    for (int i = 0; i < 1000; ++i)
        deep += R"({"a":)";
    deep += "1" + QByteArray(1000, '}');
    struct BodyCase {
        const char* name;
        QByteArray method;
        QByteArray body;
        int status;
        Json arguments; // what the command saw, for 200
        QByteArray error;
    };
    const BodyCase cases[] = {
        {"object", "POST", R"({"on":true,"n":[1,2]})", 200, Json{{"on", true}, {"n", {1, 2}}}, {}},
        {"empty POST", "POST", "", 200, Json::object(), {}},
        {"GET ignores its body", "GET", "not json", 200, Json::object(), {}},
        {"not JSON", "POST", "{oops", 500, {}, R"({"error":"The request body is not valid JSON."})"},
        {"white space only", "POST", "   ", 500, {}, R"({"error":"The request body is not valid JSON."})"},
        {"array", "POST", "[1,2]", 500, {}, R"({"error":"The request body must be a JSON object."})"},
        {"string", "POST", R"("on")", 500, {}, R"({"error":"The request body must be a JSON object."})"},
        {"null", "POST", "null", 500, {}, R"({"error":"The request body must be a JSON object."})"},
        {"nested past any sense",
         "POST",
         deep,
         500,
         {},
         R"({"error":"The request body is not valid JSON."})"},
        {"bytes that are not UTF-8",
         "POST",
         "{\"a\":\"\xff\xfe\"}",
         500,
         {},
         R"({"error":"The request body is not valid JSON."})"},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = send(c.method, "/api/status", c.body, deviceToken);
        EXPECT_EQ(answer.status, c.status);
        // A refusal is compared as raw bytes, so nothing beyond the sentence can slip into it.
        if (c.status == 200)
            EXPECT_EQ(answer.json()["arguments"], c.arguments);
        else
            EXPECT_EQ(answer.body, c.error);
    }
}

TEST_F(HostServerTest, AHugeBodyIsRefusedBeforeAnyCommandRuns) {
    // 5 MiB of x plus 8 bytes of JSON around it make 5,242,888 bytes. The object is well-formed,
    // so its size alone earns the 413.
    const QByteArray huge = "{\"a\":\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"}";
    const auto answer = send("POST", "/api/status", huge, deviceToken);
    EXPECT_EQ(answer.status, 413);
    // The server still serves afterwards.
    EXPECT_EQ(send("GET", "/api/status", {}, deviceToken).status, 200);
}

// A sentence meant for people passes through to the caller, but an inner or database failure is
// replaced by one vague sentence that keeps its details out of the answer. Refused arguments get
// 400 instead of 500.
TEST_F(HostServerTest, FailuresAnswerWithTheSentenceForAPersonOnly) {
    const QByteArray vague = R"({"error":"Something went wrong on the computer. Try again."})";
    struct FailureCase {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        QString token;
        int status;
        QByteArray answer;
    };
    const FailureCase cases[] = {
        {"a command's own failure",
         "GET",
         "/api/out-of-paper",
         {},
         deviceToken,
         500,
         R"({"error":"The printer is out of paper."})"},
        {"an inner failure", "GET", "/api/broken", {}, deviceToken, 500, vague},
        {"a database failure", "GET", "/api/database", {}, deviceToken, 500, vague},
        {"a command refusing its arguments", "POST", "/api/answering", R"({"on":"yes"})", deviceToken, 400,
         R"({"error":"Say on as true or false."})"},
        {"an engine route's failure", "POST", "/api/fail", "{}", server->engineToken(), 500,
         R"({"error":"No call slot is free."})"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = send(c.method, c.path, c.body, c.token);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.answer);
    }
}

// last_seen is written on the first accepted request and again once 30 s have passed, so a busy
// device does not cost a write per request: one at first, none at first + 29 s, one at first + 30
// s.
TEST_F(HostServerTest, AcceptedDeviceRequestsKeepLastSeenWithinHalfAMinute) {
    const auto lastSeen = [&] {
        return db->query(QStringLiteral("devices"), DbQuery{QStringLiteral("id = ?"), {deviceId}})
            .value(0)
            .value(QStringLiteral("last_seen"));
    };
    EXPECT_TRUE(lastSeen().isNull());
    ASSERT_EQ(send("GET", "/api/status", {}, deviceToken).status, 200);
    // Comparing for equality works because the test clock stands still between calls to advance().
    const qint64 first = clock.nowMs();
    EXPECT_EQ(lastSeen().toLongLong(), first);
    clock.advance(29s);
    ASSERT_EQ(send("GET", "/api/status", {}, deviceToken).status, 200);
    EXPECT_EQ(lastSeen().toLongLong(), first);
    clock.advance(1s);
    // A failing command still counts: the device was seen.
    ASSERT_EQ(send("GET", "/api/out-of-paper", {}, deviceToken).status, 500);
    EXPECT_EQ(lastSeen().toLongLong(), clock.nowMs());
    // A refused token refreshes nobody.
    clock.advance(60s);
    ASSERT_EQ(send("GET", "/api/status", {}, QStringLiteral("nope")).status, 401);
    // Still the time of the third request; had the refusal counted, this would read first +
    // 90'000.
    EXPECT_EQ(lastSeen().toLongLong(), first + 30'000);
}

// The first request succeeds so that anything the server might remember of the token is in place.
// Deleting the row must still take effect on the very next request.
TEST_F(HostServerTest, ARemovedDeviceIsRefused) {
    ASSERT_EQ(send("GET", "/api/status", {}, deviceToken).status, 200);
    db->deleteById(QStringLiteral("devices"), deviceId);
    const auto answer = send("GET", "/api/status", {}, deviceToken);
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.body, kNotPaired);
}

// A failed start is no dead end: the same object gives the reason, keeps its port number and
// listens on a later start() once the port is free. Success also clears lastError().
TEST_F(HostServerTest, APortInUseIsReportedAndTheNextStartTriesAgain) {
    // Held by pointer so that reset() below can close the socket, and so free the port, in the
    // middle of the test.
    auto blocker = std::make_unique<QTcpServer>();
    const quint16 wanted = platform::testing::freePort();
    ASSERT_TRUE(blocker->listen(QHostAddress::AnyIPv4, wanted));
    auto second = makeServer(wanted);
    second->start();
    EXPECT_FALSE(second->isListening());
    EXPECT_TRUE(second->lastError().startsWith(QStringLiteral("Could not open port %1: ").arg(wanted)))
        << second->lastError().toStdString();
    EXPECT_EQ(second->port(), wanted);
    blocker.reset();
    second->start();
    EXPECT_TRUE(second->isListening());
    EXPECT_TRUE(second->lastError().isEmpty());
    EXPECT_EQ(second->port(), wanted);
}

TEST_F(HostServerTest, EachServerMakesItsOwnEngineToken) {
    auto other = makeServer(0);
    EXPECT_NE(other->engineToken(), server->engineToken());
    // The other run's token is no key to this one.
    const CurlAnswer answer = curl({url("/api/call-slot?token=" + other->engineToken())});
    EXPECT_EQ(answer.status, 401);
}

// One bad number on either setting stops the whole start, so neither the server nor discovery
// comes up.
TEST_F(HostServerTest, PortsThatAreNoPortsAreRefusedWithoutListening) {
    struct PortCase {
        const char* name;
        // An int lets 70'000 and -1 arrive as they are; in 16 bits they would turn into 4464 and
        // 65535, both valid ports.
        int port;
        int discovery;
        int named; // the port the error names
    };
    // The setting not under test gets a free port, so each row has a single bad number for the
    // error to name.
    const int free = platform::testing::freePort();
    const int freeDiscovery = platform::testing::freePort();
    const PortCase cases[] = {
        {"port 0", 0, freeDiscovery, 0},
        {"a port past 65535", 70'000, freeDiscovery, 70'000},
        {"a negative port", -1, freeDiscovery, -1},
        {"discovery on port 0", free, 0, 0},
        {"discovery past 65535", free, 65'536, 65'536},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostServerOptions options;
        options.port = c.port;
        options.discoveryPort = c.discovery;
        HostServer refused(*db, {}, QStringLiteral("Front desk"), {}, options);
        int changes = 0;
        refused.addListener([&] { ++changes; });
        refused.start();
        EXPECT_FALSE(refused.isListening());
        EXPECT_FALSE(refused.isDiscoverable());
        EXPECT_EQ(refused.lastError(),
                  QStringLiteral("Could not open port %1: a port is a number from 1 to 65535.").arg(c.named));
        // A failed start notifies exactly once, so a listener that shows lastError() hears of it
        // even though nothing opened.
        EXPECT_EQ(changes, 1);
    }
}

// Discovery is an extra: when its port is taken the server still listens and reports no error,
// unlike a discovery number out of range, which refuses the start.
TEST_F(HostServerTest, ADiscoveryPortInUseOnlyGoesWithoutDiscovery) {
    EXPECT_TRUE(server->isDiscoverable());
    QUdpSocket holder;
    const quint16 taken = platform::testing::freePort();
    // The bind has to be exclusive, since a shared one could let the second server onto the same
    // port and the test would prove nothing.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, taken, QAbstractSocket::DontShareAddress));
    HostServerOptions options;
    options.port = platform::testing::freePort();
    options.discoveryPort = taken;
    HostServer second(*db, {}, QStringLiteral("Front desk"), {}, options);
    second.start();
    EXPECT_TRUE(second.isListening());
    EXPECT_FALSE(second.isDiscoverable());
    // With no discovery running this gives 0, whereas port() keeps the wanted number after a
    // failed start.
    EXPECT_EQ(second.discoveryPort(), 0);
    EXPECT_TRUE(second.lastError().isEmpty()) << second.lastError().toStdString();
}

} // namespace
} // namespace harlune::testing
