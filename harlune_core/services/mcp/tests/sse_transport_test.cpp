/*
 * Runs SseTransport against Node servers: a reference server for the normal path and a fault
 * server whose paths each misbehave in their own way. connect() opens the event stream and learns
 * the endpoint from it; requests are then posted to that endpoint and their replies matched by id.
 * The tests read the fault server's record of received requests, or the "echo" in its replies, to
 * see what was really sent. McpSession sits on top of the same transport, so both draw from one
 * sequence of request ids.
 */
#include "harlune_core/services/mcp/mcp_session.h"
#include "harlune_core/services/mcp/sse_transport.h"
#include "harlune_core/services/mcp/tests/http_test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using harlune::McpLimits;
using harlune::McpNeedsAuth;
using harlune::McpSession;
using harlune::McpTool;
using harlune::SseTransport;
using platform::testing::runTask;
namespace mcptest = harlune::testing;

namespace {

// The path picks the server's behaviour. The transport comes back unconnected, so that a test can
// examine how connect() itself fails.
std::shared_ptr<SseTransport> sseTransportTo(const mcptest::NodeHttpServer& server, const QString& path,
                                             harlune::McpHeaders headers = {},
                                             McpLimits limits = mcptest::quickMcpLimits()) {
    return std::make_shared<SseTransport>(QUrl(server.url(path)), std::move(headers), limits);
}

} // namespace

TEST(SseTransport, TalksToTheReferenceServer) {
    mcptest::NodeHttpServer server(mcptest::everythingEntry(), {QStringLiteral("sse")});
    ASSERT_TRUE(server.listening);
    // Default limits here, not the quick ones of the other tests.
    McpLimits limits;
    auto transport = std::make_shared<SseTransport>(QUrl(server.url("/sse")), harlune::McpHeaders{}, limits);
    runTask(transport->connect(), 20s);
    ASSERT_TRUE(transport->endpoint().has_value());
    EXPECT_EQ(transport->endpoint()->port(), server.port);
    // The session is laid over a transport that is already connected; initialize() performs the
    // handshake but the stream must be open first.
    McpSession session(transport);
    runTask(session.initialize(), 20s);
    QStringList names;
    for (const McpTool& tool : runTask(session.listTools(), 20s))
        names.append(tool.name());
    EXPECT_TRUE(names.contains("echo")) << names.join(',').toStdString();
    Json echo = runTask(
        transport->request("tools/call", {{"name", "echo"}, {"arguments", {{"message", "over sse"}}}}));
    EXPECT_EQ(echo["content"][0]["text"], "Echo: over sse");
    Json image = runTask(
        transport->request("tools/call", {{"name", "get-tiny-image"}, {"arguments", Json::object()}}));
    // The image is searched for among the parts, so its position in the content does not matter.
    bool sawImage = false;
    for (Json part : image["content"])
        sawImage = sawImage || (part["type"] == "image" && part["data"].is_string());
    EXPECT_TRUE(sawImage);
    runTask(session.close());
}

TEST(SseTransport, PostsToTheFirstEndpointAndMatchesRepliesById) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    // The server names a second endpoint later; it is ignored.
    auto transport = sseTransportTo(server, "/sse-twice", {{"Authorization", "Bearer t-1"}});
    runTask(transport->connect());
    EXPECT_EQ(transport->endpoint(), QUrl(server.url("/sse/messages?session=7")));
    // The fault server sends a reply to another id before ours.
    Json first = runTask(transport->request("initialize", Json::object()));
    // The server echoes the request it answers, so id 1 shows that the reply to the other id was
    // passed over.
    EXPECT_EQ(first["echo"]["id"], 1);
    runTask(transport->notify("notifications/initialized", Json::object()));
    // The handshake was done by hand above, so this session goes straight to listing and adds one
    // request to the server's record.
    McpSession session(transport);
    const QList<McpTool> tools = runTask(session.listTools());
    ASSERT_EQ(tools.size(), 1);
    EXPECT_EQ(tools[0].name(), "from_sse");

    Json seen = mcptest::seenBy(server);
    // The stream's GET, then the posts for initialize, the notification and tools/list, in that
    // order; the indexes below rely on it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0]["method"], "GET");
    EXPECT_EQ(mcptest::seenHeader(seen[0], "Accept"), "text/event-stream");
    EXPECT_EQ(mcptest::seenHeader(seen[0], "Authorization"), "Bearer t-1");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(seen[i]["path"], "/sse/messages?session=7");
        EXPECT_EQ(mcptest::seenHeader(seen[i], "Content-Type"), "application/json");
        EXPECT_EQ(mcptest::seenHeader(seen[i], "Authorization"), "Bearer t-1");
    }
    // The exact text shows that a notification carries no id.
    EXPECT_EQ(seen[2]["body"], R"({"jsonrpc":"2.0","method":"notifications/initialized","params":{}})");
    // initialize took id 1 and the notification none, so tools/list gets 2.
    EXPECT_EQ(Json::parse(seen[3]["body"].get<std::string>())["id"], 2);
}

TEST(SseTransport, EndpointOnAnotherSiteIsRefusedAtOnce) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    // The Authorization header is set because a foreign endpoint would otherwise be sent the token
    // with the first post.
    auto transport = sseTransportTo(server, "/sse-cross", {{"Authorization", "Bearer secret"}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport->connect()); }),
              "The server named another site to send messages to; it was refused.");
    // At once, not after the 10 s the endpoint may take.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(transport->endpoint().has_value());
    // The refusal leaves no endpoint behind, so a later request fails as if none had been named.
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport->request("tools/list", Json::object())); }),
              "The server did not start an MCP session.");
}

TEST(SseTransport, ConnectFailures) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(sseTransportTo(server, "/sse-405")->connect()); }),
              "Server said 405.");
    McpLimits shortEndpoint = mcptest::quickMcpLimits();
    // This path sends no endpoint, so connect() waits for the full limit; one second keeps the
    // test short.
    shortEndpoint.endpoint = 1000ms;
    EXPECT_EQ(mcptest::mcpErrorOf(
                  [&] { runTask(sseTransportTo(server, "/sse-no-endpoint", {}, shortEndpoint)->connect()); }),
              "The server did not start an MCP session.");
    // Caught by hand because the test needs the exception's challenge, not just its message.
    try {
        runTask(sseTransportTo(server, "/sse-unauthorized")->connect());
        ADD_FAILURE() << "no McpNeedsAuth";
    } catch (const McpNeedsAuth& needsAuth) {
        EXPECT_EQ(needsAuth.challenge(), QStringLiteral("Bearer realm=\"sse\""));
    }
}

TEST(SseTransport, UnansweredRequestTimesOutAndCloseFailsWaitingOnes) {
    mcptest::NodeHttpServer server(mcptest::httpFaultsEntry());
    ASSERT_TRUE(server.listening);
    McpLimits limits = mcptest::quickMcpLimits();
    // Long enough that the check below can tell a failure caused by close() from one caused by
    // this time-out.
    limits.reply = 3000ms;
    auto transport = sseTransportTo(server, "/sse", {}, limits);
    runTask(transport->connect());
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport->request("silence", Json::object())); }),
              "No reply for silence.");
    // Still usable after a time-out.
    EXPECT_EQ(runTask(transport->request("ping", Json::object()))["echo"]["id"], 2);

    // The task is held without being waited for, so the request is still open when close() runs.
    auto waiting = transport->request("silence", Json::object());
    runTask(transport->close());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(std::move(waiting)); }),
              "The connection to the server was closed.");
    // Below the 3,000 ms reply limit, so the waiting request was ended by close() and did not run
    // into its time-out.
    EXPECT_LT(clock.elapsed(), 2500);
}
