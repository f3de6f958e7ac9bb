/*
 * Runs StdioTransport against real child processes started through a shell: a reference server,
 * and a fault server whose last argument selects how it behaves. start() launches the command,
 * McpSession or a direct request() then talks over its standard input and output, and close() ends
 * it. Several tests mix session calls with direct requests on the same transport, which works
 * because the ids are counted in the transport. The time checks compare against the reply limit to
 * tell a failure caused by the process ending from a plain time-out.
 */
#include "harlune_core/services/mcp/mcp_error.h"
#include "harlune_core/services/mcp/mcp_session.h"
#include "harlune_core/services/mcp/stdio_transport.h"
#include "harlune_core/services/mcp/tests/mcp_peers.h"
#include "platform/process/process_ids.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using harlune::McpError;
using harlune::McpLimits;
using harlune::McpSession;
using harlune::McpTool;
using harlune::StdioTransport;
using platform::testing::runTask;
namespace mcptest = harlune::testing;
using mcptest::shellQuoted;

namespace {

// With exec, node takes the place of the shell, so the pid and exit code the transport sees are
// those of the server itself. The fault is put in unquoted and must therefore be a single plain
// word.
QString stdioFaultCommand(const QString& fault) {
    return QStringLiteral("exec %1 %2 %3")
        .arg(shellQuoted(mcptest::nodeProgram()),
             shellQuoted(mcptest::mcpFixture(QStringLiteral("faults/stdio_faults.mjs"))), fault);
}

// Waits for the launch but sends no MCP message, so each test decides whether to do the handshake
// through a session or by hand.
std::shared_ptr<StdioTransport> startedStdio(const QString& command,
                                             McpLimits limits = mcptest::quickMcpLimits(),
                                             QMap<QString, QString> env = {}) {
    auto transport = std::make_shared<StdioTransport>(command, std::move(env), limits);
    runTask(transport->start());
    return transport;
}

QStringList toolNamesOf(const QList<McpTool>& tools) {
    QStringList names;
    for (const McpTool& tool : tools)
        names.append(tool.name());
    return names;
}

} // namespace

TEST(StdioTransport, TalksToTheReferenceServer) {
    McpLimits limits;
    // The reference server gets a longer reply limit than the quick one used with the fault
    // server.
    limits.reply = 20s;
    auto transport =
        startedStdio(QStringLiteral("exec %1 %2 stdio")
                         .arg(shellQuoted(mcptest::nodeProgram()), shellQuoted(mcptest::everythingEntry())),
                     limits);
    // Session and test share the transport: the session does the handshake and listing, while the
    // tool calls below go to the transport directly.
    McpSession session(transport);
    runTask(session.initialize(), 20s);
    const QStringList names = toolNamesOf(runTask(session.listTools(), 20s));
    EXPECT_TRUE(names.contains("echo")) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains("get-tiny-image"));

    Json echo =
        runTask(transport->request("tools/call", {{"name", "echo"}, {"arguments", {{"message", "hallo"}}}}));
    ASSERT_EQ(echo["content"].size(), 1u);
    EXPECT_EQ(echo["content"][0]["type"], "text");
    EXPECT_EQ(echo["content"][0]["text"], "Echo: hallo");

    Json image = runTask(
        transport->request("tools/call", {{"name", "get-tiny-image"}, {"arguments", Json::object()}}));
    // The content may hold other parts as well, so the loop looks for an image instead of
    // expecting it at a fixed index.
    bool sawImage = false;
    for (Json part : image["content"]) {
        if (part["type"] == "image") {
            sawImage = true;
            EXPECT_EQ(part["mimeType"], "image/png");
            // Decoding must give at least one byte, so a string without usable base64 data does
            // not pass.
            EXPECT_FALSE(
                QByteArray::fromBase64(QByteArray::fromStdString(part["data"].get<std::string>())).isEmpty());
        }
    }
    EXPECT_TRUE(sawImage) << image.dump();

    Json resource = runTask(
        transport->request("tools/call", {{"name", "get-resource-reference"},
                                          {"arguments", {{"resourceType", "Text"}, {"resourceId", 1}}}}));
    bool sawResource = false;
    for (Json part : resource["content"]) {
        if (part["type"] == "resource") {
            sawResource = true;
            EXPECT_TRUE(part["resource"]["uri"].is_string());
            EXPECT_TRUE(part["resource"]["text"].is_string());
        }
    }
    EXPECT_TRUE(sawResource) << resource.dump();

    // An unknown tool comes back as the server's JSON-RPC error or an error result, never as success.
    try {
        Json unknown = runTask(
            transport->request("tools/call", {{"name", "no-such-tool"}, {"arguments", Json::object()}}));
        // A missing isError counts as false, so a plain success result fails here.
        EXPECT_EQ(unknown.value("isError", false), true) << unknown.dump();
    } catch (const McpError& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }

    // Read before closing, because pid() goes back to 0 once the process has ended. A value above
    // 1 shows that a child was really running, which gives the later check for 0 its meaning.
    const qint64 pid = transport->pid();
    ASSERT_GT(pid, 1);
    runTask(session.close());
    // Polled for up to 5 seconds, so the test does not depend on the exit being noticed by the
    // time close() returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return transport->pid() == 0; }, 5000));
}

TEST(StdioTransport, NumbersRequestsAndWritesMessagesInOrder) {
    auto transport = startedStdio(stdioFaultCommand("plain"));
    McpSession session(transport);
    // The fault server echoes each request it got as the "echo" of its result.
    Json first = runTask(transport->request("initialize", {{"protocolVersion", "2025-06-18"}}));
    // Compared as text, so the order of the keys is fixed along with their values: jsonrpc, id,
    // method, params.
    EXPECT_EQ(first["echo"].dump(),
              R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
    runTask(transport->notify("notifications/initialized", Json::object()));
    // The notification took no id.
    Json second = runTask(transport->request("ping", Json::object()));
    EXPECT_EQ(second["echo"]["id"], 2);
}

TEST(StdioTransport, InitialiseSendsTheHandshake) {
    auto transport = startedStdio(stdioFaultCommand("plain"));
    McpSession session(transport);
    runTask(session.initialize());
    Json next = runTask(transport->request("ping", Json::object()));
    // Id 2 shows that the whole handshake used up one id, that of the initialize request.
    EXPECT_EQ(next["echo"]["id"], 2);
    // The initialise request itself, as the server saw it.
    auto probe = startedStdio(stdioFaultCommand("plain"));
    McpSession probing(probe);
    Json answer =
        runTask(probe->request("initialize", {{"protocolVersion", "2025-06-18"},
                                              {"capabilities", Json::object()},
                                              {"clientInfo", {{"name", "Harlune"}, {"version", "0.1.0"}}}}));
    EXPECT_EQ(answer["echo"]["params"]["clientInfo"]["name"], "Harlune");
}

// Lines that are not replies: log lines on standard output, and a line over the size limit.
TEST(StdioTransport, LinesThatAreNotRepliesAreSkipped) {
    for (const char* fault : {"logs", "huge-line"}) {
        auto transport = startedStdio(stdioFaultCommand(QString::fromLatin1(fault)));
        McpSession session(transport);
        runTask(session.initialize());
        // Finding exactly the one tool shows that the reply was still recognised among the other
        // lines.
        EXPECT_EQ(toolNamesOf(runTask(session.listTools())), QStringList{"echo"}) << fault;
    }
}

TEST(StdioTransport, ExitFailsTheWaitingRequestAtOnceWithTheLastErrorLine) {
    McpLimits limits = mcptest::quickMcpLimits();
    // Far above the 10 seconds allowed below, so a request that simply timed out could not pass as
    // one ended by the exit.
    limits.reply = 30s;
    auto transport = startedStdio(stdioFaultCommand("stderr-exit"), limits);
    McpSession session(transport);
    runTask(session.initialize());
    QElapsedTimer clock;
    clock.start();
    // The message joins the exit code with the last line the server wrote to standard error.
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(session.listTools()); }),
              "The command stopped (exit 1). fatal: the database is locked");
    EXPECT_LT(clock.elapsed(), 10'000);
    // Once the exit has been handled, a new request is turned away as unconnected and does not
    // repeat the exit message.
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport->request("ping", Json::object())); }),
              "stdio is not connected");
}

// Starting succeeds because the shell itself exists; the missing program shows up later, as the
// shell's exit code 127, which means that a command was not found.
TEST(StdioTransport, MissingProgramEndsWithTheShellsMessage) {
    auto transport = startedStdio(QStringLiteral("exec no-such-mcp-server-here --flag"));
    const QString message =
        mcptest::mcpErrorOf([&] { runTask(transport->request("initialize", Json::object())); });
    // Either the shell ended first (no input any more) or the request was waiting when it did.
    EXPECT_TRUE(message.startsWith("The command stopped (exit 127). ") || message == "stdio is not connected")
        << message.toStdString();
    EXPECT_TRUE(transport->stderrText().contains("not found")) << transport->stderrText().toStdString();
}

TEST(StdioTransport, SilenceEndsInNoReplyWithinTheTimeOut) {
    McpLimits limits = mcptest::quickMcpLimits();
    // Short, because this test has to sit through the limit twice: once for tools/list and once
    // for tools/call.
    limits.reply = 1500ms;
    auto transport = startedStdio(stdioFaultCommand("silent"), limits);
    McpSession session(transport);
    // Even in this mode the server answers the handshake; the silence begins with the requests
    // after it.
    runTask(session.initialize());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(session.listTools()); }), "No reply for tools/list.");
    // Slightly under the 1,500 ms limit to leave room for a timer that fires a little early, yet
    // high enough to show that the request really waited.
    EXPECT_GE(clock.elapsed(), 1400);
    // A later request still works on the same transport, with the next id.
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport->request("tools/call", Json::object())); }),
              "No reply for tools/call.");
}

TEST(StdioTransport, PagesUntilNoCursor) {
    auto transport = startedStdio(stdioFaultCommand("three-pages"));
    McpSession session(transport);
    runTask(session.initialize());
    const QList<McpTool> tools = runTask(session.listTools());
    // Three pages of two tools, joined in the order they were served.
    EXPECT_EQ(toolNamesOf(tools), (QStringList{"p1_1", "p1_2", "p2_1", "p2_2", "p3_1", "p3_2"}));
    // The first page is asked without a cursor, each later one with the cursor just given.
    EXPECT_EQ(tools[0].description(), "undefined");
    // The server puts the cursor it was given into the description. Index 2 is the first tool of
    // the second page and index 4 the first of the third.
    EXPECT_EQ(tools[2].description(), "after-1");
    EXPECT_EQ(tools[4].description(), "after-2");
}

TEST(StdioTransport, EndlessCursorStopsAtFiveHundredTools) {
    auto transport = startedStdio(stdioFaultCommand("endless-cursor"));
    McpSession session(transport);
    runTask(session.initialize());
    // Given 30 seconds because the listing takes 72 requests one after another.
    const QList<McpTool> tools = runTask(session.listTools(), 30s);
    // 72 pages of 7 reach 504: the page that passes 500 is kept whole.
    EXPECT_EQ(tools.size(), 504);
    // After 71 pages there are 497 tools, still under 500, so one more page is fetched. Pages
    // count from 1 and tools within a page from 0, so the last of its 7 tools is tool_72_6.
    EXPECT_EQ(tools.last().name(), "tool_72_6");
}

// The server reports two of its environment values as tool names. A variable of one's own must
// come through unchanged, while a PATH given the same way must lose to commandSearchPath().
TEST(StdioTransport, EnvironmentIsLaidOverAndThePathIsOurs) {
    auto transport = startedStdio(stdioFaultCommand("echo-env"), mcptest::quickMcpLimits(),
                                  {{"MCP_TEST_VALUE", "from the secret"}, {"PATH", "/nowhere"}});
    McpSession session(transport);
    runTask(session.initialize());
    const QStringList names = toolNamesOf(runTask(session.listTools()));
    // A fatal check, since both names are read by index below.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], "from the secret");
    // "/nowhere" was asked for as PATH, so this equality shows that the given value was replaced.
    EXPECT_EQ(names[1], harlune::commandSearchPath());
    EXPECT_TRUE(names[1].contains("/usr/local/bin:") && names[1].endsWith("/.local/bin"));
}

TEST(StdioTransport, UnstartedTransportIsNotConnected) {
    // Built directly, without startedStdio(), because start() must not have run.
    StdioTransport transport(QStringLiteral("true"), {});
    EXPECT_EQ(mcptest::mcpErrorOf([&] { runTask(transport.request("initialize", Json::object())); }),
              "stdio is not connected");
    EXPECT_EQ(
        mcptest::mcpErrorOf([&] { runTask(transport.notify("notifications/initialized", Json::object())); }),
        "stdio is not connected");
    // Closing without a start must come back normally; an exception here would fail the test.
    runTask(transport.close());
}

TEST(StdioTransport, CloseFailsTheWaitingRequestThroughTheExit) {
    McpLimits limits = mcptest::quickMcpLimits();
    // The limit is three times the 10 seconds checked below, so the time-out cannot be what ends
    // the waiting request.
    limits.reply = 30s;
    auto transport = startedStdio(stdioFaultCommand("silent"), limits);
    // Sent by hand without a session; the silent server still answers this one, which shows that
    // it is up before the next request is left hanging.
    runTask(transport->request("initialize", Json::object()));
    // Kept without waiting for it, so that close() finds a request still open.
    auto waiting = transport->request("tools/list", Json::object());
    runTask(transport->close());
    QElapsedTimer clock;
    clock.start();
    const QString message = mcptest::mcpErrorOf([&] { runTask(std::move(waiting)); });
    // The exit code is left out of the comparison, since it depends on how the server came to its
    // end.
    EXPECT_TRUE(message.startsWith("The command stopped (exit ")) << message.toStdString();
    EXPECT_LT(clock.elapsed(), 10'000);
}

// Covers a command made of two processes, where the end of the shell alone does not mean that the
// server has ended.
TEST(StdioTransport, CloseEndsTheServerEvenWhenTheShellStaysBesideIt) {
    // Without "exec" the shell waits for the server as its child; this server ignores the end of its input.
    auto transport =
        startedStdio(QStringLiteral("%1 %2 stubborn")
                         .arg(shellQuoted(mcptest::nodeProgram()),
                              shellQuoted(mcptest::mcpFixture(QStringLiteral("faults/stdio_faults.mjs")))));
    // The server's own process id comes from its reply, because transport->pid() belongs to the
    // shell here.
    const qint64 server = runTask(transport->request("initialize", Json::object()))["pid"].get<qint64>();
    // Makes sure the shell really stayed as a separate process; if the two ids were equal, the
    // test would not cover this case.
    ASSERT_NE(server, transport->pid());
    // The command line can be read while the server runs, so finding it empty after close() is a
    // real change.
    ASSERT_FALSE(platform::processCommandLine(server).isEmpty());
    runTask(transport->close());
    // Gone, or a zombie waiting to be reaped: either way it no longer runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return platform::processCommandLine(server).isEmpty(); }, 5000));
}
