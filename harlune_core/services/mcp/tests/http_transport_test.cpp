/*
 * Drives HttpTransport over real HTTP against Node servers that the tests start themselves: a
 * reference server for the ordinary path and a fault server whose path picks the behaviour. Some
 * tests go through McpSession for the handshake, others call the transport directly to see one
 * exchange alone. What was sent is checked by reading back the fault server's own record of
 * requests, and failures by the message of the error. In the tables of answers and faults each row
 * gets a new server and transport, so ids and sessions start afresh.
 */
#include "harlune_core/services/mcp/http_transport.h"
#include "harlune_core/services/mcp/mcp_session.h"
#include "harlune_core/services/mcp/tests/http_test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using harlune::HttpTransport;
using harlune::McpLimits;
using harlune::McpNeedsAuth;
using harlune::McpSession;
using harlune::McpTool;
using platform::testing::runTask;
namespace mcptest = harlune::testing;

namespace {

// Returns a shared pointer because McpSession takes the transport too, while the tests go on
// asking it directly.
std::shared_ptr<HttpTransport> httpTransportTo(const mcptest::NodeHttpServer& server, const QString& path,
                                               harlune::McpHeaders headers = {},
                                               McpLimits limits = mcptest::quickMcpLimits()) {
    return std::make_shared<HttpTransport>(QUrl(server.url(path)), std::move(headers), limits);
}

} // namespace

TEST(HttpTransport, TalksToTheReferenceServer) {
    mcptest::NodeHttpServer server(mcptest::everythingEntry(), {QStringLiteral("streamableHttp")});
    ASSERT_TRUE(server.listening);
    McpLimits limits;
    auto transport = std::make_shared<HttpTransport>(QUrl(server.url("/mcp")), harlune::McpHeaders{}, limits);
    McpSession session(transport);
    runTask(session.initialize(), 20s);
    // The handshake has to leave a session id behind; without one the close at the end would have
    // no session to end.
    ASSERT_TRUE(transport->sessionId().has_value());
    EXPECT_TRUE(transport->initialized());
    QStringList names;
    for (const McpTool& tool : runTask(session.listTools(), 20s))
        names.append(tool.name());
    EXPECT_TRUE(names.contains("echo") && names.contains("get-sum")) << names.join(',').toStdString();

    // The sum comes back as text in the first content part, so only the digits are sought: 2 + 40
    // gives 42.
    Json sum = runTask(
        transport->request("tools/call", {{"name", "get-sum"}, {"arguments", {{"a", 2}, {"b", 40}}}}));
    EXPECT_NE(sum["content"][0]["text"].get<std::string>().find("42"), std::string::npos) << sum.dump();
    Json image = runTask(
        transport->request("tools/call", {{"name", "get-tiny-image"}, {"arguments", Json::object()}}));
    bool sawImage = false;
    // part is a copy that may be changed: operator[] on it gives null for a missing key, while on
    // a const value the key would have to exist.
    for (Json part : image["content"])
        sawImage = sawImage ||
                   (part["type"] == "image" && part["mimeType"] == "image/png" && part["data"].is_string());
    EXPECT_TRUE(sawImage) << image.dump().substr(0, 400);
    Json resource = runTask(
        transport->request("tools/call", {{"name", "get-resource-reference"},
                                          {"arguments", {{"resourceType", "Text"}, {"resourceId", 2}}}}));
    bool sawResource = false;
    // The type is tested first, so the inner uri is looked up only in a resource part.
    for (Json part : resource["content"])
        sawResource = sawResource || (part["type"] == "resource" && part["resource"]["uri"].is_string());
    EXPECT_TRUE(sawResource) << resource.dump().substr(0, 400);

    runTask(session.close());
    // The server forgot the session: a request with the old id is refused.
    EXPECT_NE(mcptest::mcpErrorOf([&] { runTask(transport->request("tools/list", Json::object())); }),
              "(no error)");
}

TEST(HttpTransport, SendsTheStandardHeadersThenTheExtraOnes) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    auto transport = httpTransportTo(
        server, "/mcp", {{"content-type", "application/json; charset=utf-8"}, {"X-Tool-Key", "k-1"}});
    McpSession session(transport);
    runTask(session.initialize());
    EXPECT_EQ(runTask(session.listTools()).size(), 1);

    Json seen = mcptest::seenBy(server);
    // Initialize, the initialized notification and tools/list, in the order sent.
    ASSERT_EQ(seen.size(), 3u);
    Json initialize = seen[0];
    EXPECT_EQ(initialize["method"], "POST");
    // Compared as text, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ(initialize["body"],
              R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
              R"("capabilities":{},"clientInfo":{"name":"Harlune","version":"0.1.0"}}})");
    // Both values are settled by the reply to initialize, so the first request cannot carry them.
    EXPECT_TRUE(mcptest::seenHeader(initialize, "MCP-Protocol-Version").is_null());
    EXPECT_TRUE(mcptest::seenHeader(initialize, "Mcp-Session-Id").is_null());
    EXPECT_EQ(mcptest::seenHeader(initialize, "Accept"), "application/json, text/event-stream");
    // The extra header replaces the standard one of the same name.
    EXPECT_EQ(mcptest::seenHeader(initialize, "Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(mcptest::seenHeader(initialize, "X-Tool-Key"), "k-1");

    Json initialized = seen[1];
    EXPECT_EQ(initialized["body"], R"({"jsonrpc":"2.0","method":"notifications/initialized","params":{}})");
    // From the second message on, notifications included, both headers are sent.
    EXPECT_EQ(mcptest::seenHeader(initialized, "MCP-Protocol-Version"), "2025-06-18");
    EXPECT_EQ(mcptest::seenHeader(initialized, "Mcp-Session-Id"), "s-1");
    // The notification took no id: the next request is number 2.
    EXPECT_EQ(Json::parse(seen[2]["body"].get<std::string>())["id"], 2);

    runTask(session.close());
    Json afterClose = mcptest::seenBy(server);
    // Reading /seen leaves no entry of its own: three before and four now means the close sent one
    // request, the DELETE.
    ASSERT_EQ(afterClose.size(), 4u);
    EXPECT_EQ(afterClose[3]["method"], "DELETE");
    EXPECT_EQ(mcptest::seenHeader(afterClose[3], "Mcp-Session-Id"), "s-1");
    EXPECT_EQ(mcptest::seenHeader(afterClose[3], "X-Tool-Key"), "k-1");
}

TEST(HttpTransport, CloseWithoutSessionSendsNothingAndStopsLaterRequests) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    auto transport = httpTransportTo(server, "/batch");
    runTask(transport->request("tools/list", Json::object()));
    runTask(transport->close());
    // The one entry is the tools/list above; without a session id there is nothing to delete at
    // the server.
    EXPECT_EQ(mcptest::seenBy(server).size(), 1u);
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport->request("tools/list", Json::object())); }),
              "The connection to the server was closed.");
}

namespace {

struct HttpAnswerCase {
    const char* name;
    const char* path;
    const char* key;
    Json value;
};

class HttpTransportAnswers : public ::testing::TestWithParam<HttpAnswerCase> {};

TEST_P(HttpTransportAnswers, FindsTheReply) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    const HttpAnswerCase& c = GetParam();
    auto transport = httpTransportTo(server, c.path);
    // A new transport numbers from 1, which the NotificationFirst row relies on: its echo holds
    // the request as sent, id 1 included.
    Json result = runTask(transport->request("tools/list", Json::object()));
    // A missing key reads as null here and fails the comparison instead of throwing.
    EXPECT_EQ(result[c.key], c.value) << result.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpTransportAnswers,
    ::testing::Values(
        // Server notifications and requests on the stream are skipped.
        HttpAnswerCase{"NotificationFirst", "/notification-first", "echo",
                       Json::parse(R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{}})")},
        // Two data lines make one JSON text.
        HttpAnswerCase{"SplitData", "/split-data", "text", "split"},
        // The first element of a batch with our id.
        HttpAnswerCase{"Batch", "/batch", "mine", true},
        // A lone object is the reply whatever its id.
        HttpAnswerCase{"LoneObject", "/lone-object", "lone", true}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

namespace {

struct HttpFaultCase {
    const char* name;
    const char* path;
    // The whole message, compared for equality.
    QString message;
    // The longest the failure may take, in ms (the body's time-out is 1.5 s here).
    int within = 8000;
};

// In the two long rows 100 e and 100 f make the 200 characters that are kept of an error body. The
// 404 row runs no handshake first; with a session held, a lost one gets another message, as
// LostSessionSaysSoOnlyWhenASessionIsHeld shows.
const HttpFaultCase httpFaultCases[] = {
    {"EmptyErrorBodyHasNoColon", "/status/500", "Server said 500"},
    {"ErrorBodyCutTo200", "/status/500/long",
     QStringLiteral("Server said 500: ") + QString(100, 'e') + QString(100, 'f')},
    {"NotFoundWithoutSessionIsAStatus", "/status/404", "Server said 404"},
    {"MethodNotAllowed", "/status/405/long",
     QStringLiteral("Server said 405: ") + QString(100, 'e') + QString(100, 'f')},
    {"UnmatchedBatch", "/unmatched-batch", "No reply from the server for tools/list."},
    {"JsonNull", "/null", "No reply from the server for tools/list."},
    {"AcceptedWithoutBody", "/accepted", "No reply from the server for tools/list."},
    {"EventWithoutClosingLine", "/unterminated", "No reply from the server for tools/list."},
    {"Garbage", "/garbage", "The server's answer to tools/list is not JSON."},
    {"HugeBody", "/huge", "The server's answer to tools/list is too large."},
    {"NotUtf8", "/not-utf8", "The server's answer to tools/list is not valid UTF-8."},
    // The body keeps coming without the reply: bounded like the other transports.
    {"EndlessStream", "/endless", "No reply for tools/list."},
};

class HttpTransportFaults : public ::testing::TestWithParam<HttpFaultCase> {};

TEST_P(HttpTransportFaults, FailWithAnMcpError) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    const HttpFaultCase& c = GetParam();
    McpLimits limits = mcptest::quickMcpLimits();
    // The limit that ends the EndlessStream row, whose body never finishes by itself.
    limits.postBody = 1500ms;
    auto transport = httpTransportTo(server, c.path, {}, limits);
    // Started after the server is up, so the time that Node needs to start does not count.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport->request("tools/list", Json::object())); }),
              c.message);
    EXPECT_LT(clock.elapsed(), c.within);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpTransportFaults, ::testing::ValuesIn(httpFaultCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace

TEST(HttpTransport, SilentServerTimesOutAsAnMcpError) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    McpLimits limits = mcptest::quickMcpLimits();
    // Bounds the wait for the server to begin its answer; 800 ms appear in the message as 0.8
    // seconds.
    limits.postHead = 800ms;
    auto transport = httpTransportTo(server, "/silent", {}, limits);
    const QString message =
        mcptest::mcpErrorOf([&] { runTask(transport->request("tools/list", Json::object())); });
    EXPECT_TRUE(message.contains("did not answer within 0.8 seconds")) << message.toStdString();
}

TEST(HttpTransport, LostSessionSaysSoOnlyWhenASessionIsHeld) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    auto transport = httpTransportTo(server, "/lost");
    runTask(transport->request("initialize", Json::object()));
    // The next failure is worded as a lost session only because this id is held.
    ASSERT_EQ(transport->sessionId(), "s-1");
    const QString message =
        mcptest::mcpErrorOf([&] { runTask(transport->request("tools/call", Json::object())); });
    EXPECT_EQ(message, "The server ended the session. Connect again.");
    EXPECT_TRUE(message.contains("session"));
    // The transport stays usable: ids keep counting.
    runTask(transport->request("initialize", Json::object()));
    // Initialize took 1 and the failed tools/call 2, so the second initialize is 3: a failed
    // request uses up its id.
    EXPECT_EQ(Json::parse(mcptest::seenBy(server).back()["body"].get<std::string>())["id"], 3);
}

TEST(HttpTransport, UnauthorizedCarriesTheChallenge) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    auto transport = httpTransportTo(server, "/unauthorized");
    // Both ways of sending must raise the error, and the same transport serves both, so the first
    // refusal must not end it.
    for (bool notification : {false, true}) {
        try {
            if (notification)
                runTask(transport->notify("notifications/initialized", Json::object()));
            else
                runTask(transport->request("initialize", Json::object()));
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "no McpNeedsAuth";
        } catch (const McpNeedsAuth& needsAuth) {
            EXPECT_EQ(needsAuth.challenge(),
                      QStringLiteral("Bearer resource_metadata=\"http://127.0.0.1/meta\""));
        }
    }
}

TEST(HttpTransport, UnreachableServerIsAnMcpError) {
    // Nothing is started on this port, so the failure comes from connecting, before any HTTP is
    // exchanged.
    auto transport = std::make_shared<HttpTransport>(
        QUrl(QStringLiteral("http://127.0.0.1:%1/mcp").arg(platform::testing::freePort())),
        harlune::McpHeaders{}, mcptest::quickMcpLimits());
    const QString message =
        mcptest::mcpErrorOf([&] { runTask(transport->request("initialize", Json::object())); });
    // The wording is left open; only bracketed texts such as the helper's "(no error)" are ruled
    // out.
    EXPECT_FALSE(message.startsWith("(")) << message.toStdString();
}
