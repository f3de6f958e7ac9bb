/*
 * Runs McpManager against a real database file, real child processes and local HTTP peers, and
 * checks both what it returns and what it leaves in the mcp_servers table. The fixture gives each
 * test a new database and manager, with a manual clock, so that cache age and token expiry move
 * only when a test says so. A test adds a row, connects or calls a tool by the row's id, and then
 * queries the row again to see the recorded status, error, tools or secret. The last tests destroy
 * the manager early, to see that calls still waiting end without it.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_auth_state.h"
#include "harlune_core/services/mcp/mcp_error.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/tests/http_test_support.h"
#include "harlune_core/services/mcp/tests/mcp_peers.h"
#include "harlune_core/services/mcp/tests/sign_in_browser.h"
#include "harlune_core/services/mcp/tests/sign_in_peer.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using harlune::Db;
using harlune::DbRow;
using harlune::McpError;
using harlune::McpManager;
using harlune::McpServer;
using harlune::McpStatus;
using harlune::McpToolResult;
using harlune::testing::shellQuoted;
using platform::testing::runTask;

namespace {

QString nodeCommand(const QString& entry, const QStringList& arguments = {}) {
    // Each word is quoted by itself, so a path with spaces stays one word in the command line kept
    // as the server's target.
    QStringList words{shellQuoted(harlune::testing::nodeProgram()), shellQuoted(entry)};
    for (const QString& argument : arguments)
        words.append(shellQuoted(argument));
    return words.join(QLatin1Char(' '));
}

// Waits for a call and keeps how it ended: its result's text, or its error's message.
QCoro::Task<void> keepOutcome(QCoro::Task<McpToolResult> call, QString* outcome) {
    try {
        // call is held by value and so lives as long as this coroutine; outcome must outlive it.
        // The prefix keeps a successful outcome from being empty, since an empty one means that
        // the call has not ended yet.
        const McpToolResult result = co_await std::move(call);
        *outcome = QStringLiteral("answered: ") + result.text;
    } catch (const McpError& error) {
        *outcome = error.message();
    }
}

bool processGone(qint64 pid) {
    // Polls the Linux process table for up to five seconds with the event loop running. An ended
    // child keeps its entry until it is reaped, so this also waits for its parent to collect it.
    return QTest::qWaitFor([pid] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 5000);
}

class McpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = Db::openFile(dir.filePath("harlune.db"));
        manager = std::make_unique<McpManager>(*db, browser.link(), secrets, clock);
        manager->setLimits(harlune::testing::quickMcpLimits());
        manager->oauth().setCallbackPorts({});
        manager->setOnWrite([this](qint64 id) { writes.append(id); });
    }
    // The manager goes while all it uses still exists. Left to the fixture's destructor it would
    // outlive writes, which is declared after it and which its callback appends to.
    void TearDown() override { manager.reset(); }

    qint64 addServer(const QString& kind, const QString& target, const QString& authMode = "none",
                     const QVariant& secret = QVariant()) {
        return db->insert("mcp_servers", DbRow{{"name", "Test"},
                                               {"kind", kind},
                                               {"target", target},
                                               {"scope", "all"},
                                               {"enabled", 1},
                                               {"auth_mode", authMode},
                                               {"secret", secret}});
    }
    McpServer server(qint64 id) const {
        // Queried anew on each call, so it shows what the manager has just written. The id must
        // belong to a row, since first() needs one.
        return McpServer(db->query("mcp_servers", {"id = ?", {id}}).first());
    }
    qint64 addToolServer(QStringList arguments = {}, const QVariant& secret = QVariant()) {
        return addServer("stdio", nodeCommand(harlune::testing::mcpFixture("tool_server.mjs"), arguments),
                         "none", secret);
    }
    // readOnly decides the path: true lets the answer come from the cache and be kept in it, while
    // false counts a success as a write, which drops this server's cached reads.
    McpToolResult run(qint64 id, const QString& tool, const Json& arguments, bool readOnly) {
        return runTask(manager->run(id, tool, arguments, readOnly), std::chrono::seconds(20));
    }
    // Gives the error's message, or an empty string when the call succeeds; exceptions of other
    // types pass through.
    QString errorOf(QCoro::Task<McpToolResult> task) {
        try {
            runTask(std::move(task), std::chrono::seconds(20));
        } catch (const McpError& error) {
            return error.message();
        }
        return {};
    }
    QStringList toolNames(qint64 id) const {
        QStringList names;
        for (const harlune::McpTool& tool : server(id).tools())
            names.append(tool.name());
        return names;
    }

    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    platform::ManualClock clock;
    harlune::testing::SignInBrowser browser;
    // Shared with the manager, so a test can seal a secret for it and open the one it has stored.
    std::shared_ptr<harlune::McpSecretBox> secrets =
        std::make_shared<harlune::McpSecretBox>(QByteArray(32, 's'));
    std::unique_ptr<McpManager> manager;
    QList<qint64> writes;
};

} // namespace

TEST_F(McpManagerTest, FilesystemReadsAreCachedForFiveMinutesAndAWriteDropsThem) {
    const QString folder = QDir(dir.path()).filePath("files");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("menu.txt");
    auto put = [&](const QByteArray& text) {
        // out is closed when the lambda returns, so the text is in the file before the next tool
        // call.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    put("soup");
    const qint64 id = addServer(
        "stdio",
        nodeCommand(harlune::testing::npmEntry("@modelcontextprotocol/server-filesystem/dist/index.js"),
                    {folder}));
    runTask(manager->connect(id), std::chrono::seconds(30));
    ASSERT_EQ(manager->statusOf(server(id)), McpStatus::connected)
        << manager->messageOf(server(id))->toStdString();
    EXPECT_EQ(server(id).row().text("status"), "connected");
    EXPECT_TRUE(toolNames(id).contains("read_text_file"));

    const Json path = {{"path", file.toStdString()}};
    EXPECT_EQ(run(id, "read_text_file", path, true).text, "soup");
    // Changed behind the manager's back, so the next read tells the cache from the file.
    put("stew");
    EXPECT_EQ(run(id, "read_text_file", path, true).text, "soup")
        << "read within five minutes from the cache";
    // The clock has now moved exactly five minutes since the read, and that already counts as too
    // old.
    clock.advance(std::chrono::minutes(5));
    EXPECT_EQ(run(id, "read_text_file", path, true).text, "stew");

    // The read of "stew" is only one second old and still fresh, so "pie" further down can come
    // only from the write dropping it.
    clock.advance(std::chrono::seconds(1));
    const McpToolResult written =
        run(id, "write_file", {{"path", file.toStdString()}, {"content", "pie"}}, false);
    EXPECT_FALSE(written.isError) << written.text.toStdString();
    EXPECT_EQ(writes, QList<qint64>{id});
    EXPECT_EQ(manager->lastActivity(), clock.nowMs());
    EXPECT_EQ(run(id, "read_text_file", path, true).text, "pie") << "the write dropped the cached read";
}

TEST_F(McpManagerTest, AReadThatEndsDuringAWriteIsNotCached) {
    const qint64 id = addToolServer();
    runTask(manager->connect(id), std::chrono::seconds(20));
    ASSERT_EQ(manager->statusOf(server(id)), McpStatus::connected);

    // The read is answered only after the write, with what it saw before it.
    QCoro::Task<McpToolResult> before = manager->run(id, "held_count", Json::object(), true);
    // A QCoro task starts running when it is created, so the read is under way before this write.
    // The counter goes from 0 to 1 and the held read answers 0.
    EXPECT_EQ(run(id, "bump", Json::object(), false).text, "1");
    EXPECT_EQ(runTask(std::move(before)).text, "0");

    // A fresh read goes to the server (and waits there for the next write) instead of the stale answer.
    QCoro::Task<McpToolResult> after = manager->run(id, "held_count", Json::object(), true);
    // Had the 0 been cached, the second read would have returned it; the 1 shows that it asked the
    // server after the first bump.
    EXPECT_EQ(run(id, "bump", Json::object(), false).text, "2");
    EXPECT_EQ(runTask(std::move(after)).text, "1");
}

TEST_F(McpManagerTest, ToolResultsAreFlattenedAndFailuresNeitherCachedNorCountedAsWrites) {
    const qint64 id = addToolServer();
    // No connect comes first: run connects to the server by itself when there is no live
    // connection.
    EXPECT_EQ(run(id, "mixed", Json::object(), true).text, "[image content]\ncaption");
    EXPECT_EQ(run(id, "structured", Json::object(), true).text, R"({"a":1})");
    EXPECT_EQ(run(id, "resource", Json::object(), true).text, "file:///menu.txt");
    const McpToolResult failed = run(id, "fails", Json::object(), false);
    EXPECT_TRUE(failed.isError);
    EXPECT_EQ(failed.text, "it broke");
    // The failed call was sent as a write, yet neither it nor the three reads before it count as
    // activity.
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_FALSE(manager->lastActivity().has_value());

    EXPECT_EQ(run(id, "count", Json::object(), true).text, "0");
    // The successful bump drops the cached 0, so the next count has to ask the server again.
    EXPECT_EQ(run(id, "bump", Json::object(), false).text, "1");
    EXPECT_EQ(run(id, "count", Json::object(), true).text, "1");
}

TEST_F(McpManagerTest, OnlyTheBusinesssOwnEndpointsKeepAutoApproval) {
    const qint64 outside = addToolServer();
    // The command is the same as for the other row; only the sealed secret with app and role
    // differs, so the approval kept below hangs on that.
    const qint64 own = addToolServer({}, secrets->encode(Json{{"app", 3}, {"role", "customers"}}));
    runTask(manager->connect(outside), std::chrono::seconds(20));
    runTask(manager->connect(own), std::chrono::seconds(20));
    auto autoApproved = [&](qint64 id) {
        for (const harlune::McpTool& tool : server(id).tools()) {
            if (tool.name() == "auto")
                return tool.autoApprove();
        }
        return false;
    };
    EXPECT_FALSE(autoApproved(outside));
    EXPECT_TRUE(autoApproved(own));
}

TEST_F(McpManagerTest, AServerThatFailsToInitialiseIsStoppedAndReportedAsAnError) {
    const QString pidFile = dir.filePath("server.pid");
    const qint64 id = addToolServer({"--fail-initialize", "--pid-file", pidFile});
    db->update("mcp_servers", id, DbRow{{"tools", R"([{"name":"kept"}])"}});
    runTask(manager->connect(id), std::chrono::seconds(20));
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::error);
    EXPECT_EQ(server(id).row().text("status"), "error");
    EXPECT_TRUE(manager->messageOf(server(id)).has_value());
    EXPECT_EQ(manager->messageOf(server(id)), server(id).row().text("error"));
    EXPECT_EQ(toolNames(id), QStringList{"kept"}) << "a failed connect leaves the stored tools";
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    EXPECT_TRUE(processGone(pid.readAll().toLongLong())) << "the command was left running";
}

TEST_F(McpManagerTest, StatusesAndMessagesFollowTheLiveStateElseTheRow) {
    int notices = 0;
    manager->addListener([&] { ++notices; });
    // No row has this id: connect returns without an error and without telling listeners.
    runTask(manager->connect(999));
    EXPECT_EQ(notices, 0);

    const qint64 id =
        addServer("http", QStringLiteral("http://127.0.0.1:%1/mcp").arg(platform::testing::freePort()));
    // A stored "connected" says nothing about now, so without a live connection it reads as
    // unknown, while a stored "needs_sign_in" is taken as it stands.
    db->update("mcp_servers", id, DbRow{{"status", "connected"}});
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::unknown);
    db->update("mcp_servers", id, DbRow{{"status", "needs_sign_in"}});
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::needsSignIn);

    // call connects first, fails on the port where nothing listens, and the same message ends up
    // in the row.
    const QString failure = errorOf(manager->call(id, "anything", Json::object()));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(failure, server(id).row().text("error"));
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::error);
    EXPECT_GE(notices, 2);
    runTask(manager->disconnect(id));
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::error)
        << "the row's status after the live one is gone";
    EXPECT_EQ(manager->messageOf(server(id)), server(id).row().text("error"));
}

namespace {

// The JSON-RPC methods the fault server was sent, in order.
QStringList methodsSeenBy(const harlune::testing::NodeHttpServer& peer) {
    QStringList methods;
    for (const Json& seen : harlune::testing::seenBy(peer)) {
        const std::string body = seen["body"].get<std::string>();
        // An entry without a body, such as a GET, becomes a null value here and is listed by its
        // HTTP method instead.
        const Json message = body.empty() ? Json() : Json::parse(body);
        methods.append(message.is_object() ? platform::stringOf(message.value("method", Json()))
                                           : platform::stringOf(seen["method"]));
    }
    return methods;
}

} // namespace

TEST_F(McpManagerTest, AnHttpServerIsTriedAsAnEventStreamOnlyAfterItRefusesThePost) {
    harlune::testing::NodeHttpServer faults(harlune::testing::httpFaultsEntry());
    ASSERT_TRUE(faults.listening);
    const struct {
        const char* path;
        McpStatus status;
        QStringList tools;
        QString message;
    } cases[] = {
        {"/sse", McpStatus::connected, {"from_sse"}, {}}, // 405 to the POST
        {"/status/500", McpStatus::error, {}, "Server said 500"},
    };
    for (const auto& c : cases) {
        const qint64 id = addServer("http", faults.url(QString::fromLatin1(c.path)));
        runTask(manager->connect(id), std::chrono::seconds(20));
        EXPECT_EQ(manager->statusOf(server(id)), c.status) << c.path;
        EXPECT_EQ(toolNames(id), c.tools) << c.path;
        // The empty message of the first row matches any text; only the second row checks the
        // wording.
        EXPECT_TRUE(manager->messageOf(server(id)).value_or(QString()).startsWith(c.message))
            << c.path << ": " << manager->messageOf(server(id)).value_or("(none)").toStdString();
    }
    // The 500 was final: no event stream was opened on it.
    for (const Json& seen : harlune::testing::seenBy(faults))
        EXPECT_FALSE(seen["method"] == "GET" && seen["path"] == "/status/500");
}

TEST_F(McpManagerTest, ACallAfterTheServerForgotTheSessionReconnectsOnceAndIsRepeated) {
    harlune::testing::NodeHttpServer faults(harlune::testing::httpFaultsEntry());
    ASSERT_TRUE(faults.listening);
    const qint64 id = addServer("http", faults.url("/mcp"));
    runTask(manager->connect(id), std::chrono::seconds(20));
    ASSERT_EQ(manager->statusOf(server(id)), McpStatus::connected);
    platform::http::HttpClient client;
    platform::http::ClientRequest forget;
    forget.method = "POST";
    forget.url = QUrl(faults.url("/forget"));
    // Makes the server drop its session while the manager still holds it as connected.
    runTask(client.sendJson(forget));

    const McpToolResult result =
        runTask(manager->call(id, "first", Json::object()), std::chrono::seconds(20));
    EXPECT_FALSE(result.isError);
    const QStringList methods = methodsSeenBy(faults);
    // One initialize for the first connect and one for the reconnect; one tools/call that was
    // refused and one repeat. A third of either would mean a further retry.
    EXPECT_EQ(methods.count("initialize"), 2) << methods.join(' ').toStdString();
    EXPECT_EQ(methods.count("tools/call"), 2) << methods.join(' ').toStdString();
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::connected);
}

TEST_F(McpManagerTest, CacheKeysIgnoreArgumentOrderAndWritesDropOnlyTheirServer) {
    // The key is id, tool and arguments joined by bars. Only the outermost names are sorted: b, a
    // becomes a, b, while the inner z, y keep the order given.
    EXPECT_EQ(harlune::mcpCacheKey(1, "t", Json{{"b", 1}, {"a", {{"z", 1}, {"y", 2}}}}),
              R"(1|t|{"a":{"z":1,"y":2},"b":1})");
    const qint64 first = addToolServer();
    // Ten rows in between bring the last id from 1 to 12, whose text starts with that of the
    // first. Dropping by the bare prefix "1" would take server 12's entries too, so the bar after
    // the id matters.
    for (int n = 0; n < 10; ++n)
        addToolServer();
    const qint64 twelfth = addToolServer();
    ASSERT_EQ(QString::number(twelfth), QString::number(first) + "2");
    EXPECT_EQ(run(twelfth, "count", Json{{"x", 1}, {"y", 2}}, true).text, "0");
    EXPECT_EQ(run(first, "bump", Json::object(), false).text, "1");
    EXPECT_EQ(run(twelfth, "bump", Json::object(), false).text, "1");
    // Server 12's bump dropped its own entry; server 1's bump left it alone before that.
    EXPECT_EQ(run(twelfth, "count", Json{{"y", 2}, {"x", 1}}, true).text, "1");
}

TEST_F(McpManagerTest, ATokenTheServerRefusesIsAnErrorToFix) {
    const auto peer = harlune::testing::startSignInPeer(Json{{"staticToken", "good-key"}});
    ASSERT_TRUE(peer->listening);
    const QString target = peer->url() + "/mcp";
    const qint64 wrong =
        addServer("http", target, "token",
                  secrets->encode(Json{{"header", "Authorization"}, {"value", "Bearer bad-key"}}));
    // The same refused value, but the entry in headers has the same name and replaces it, so this
    // row gets in.
    const qint64 right =
        addServer("http", target, "token",
                  secrets->encode(Json{{"header", "Authorization"},
                                       {"value", "Bearer bad-key"},
                                       {"headers", {{"Authorization", "Bearer good-key"}}}}));
    runTask(manager->connect(wrong), std::chrono::seconds(20));
    runTask(manager->connect(right), std::chrono::seconds(20));
    const QString rejected = "The server rejected the API key or token. Check it with Edit.";
    EXPECT_EQ(manager->statusOf(server(wrong)), McpStatus::error);
    EXPECT_EQ(manager->messageOf(server(wrong)), rejected);
    EXPECT_EQ(server(wrong).row().text("error"), rejected);
    EXPECT_EQ(manager->statusOf(server(right)), McpStatus::connected);
    EXPECT_EQ(toolNames(right), QStringList{"whoami"});
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(McpManagerTest, SignInIsAskedOnlyWhenInteractiveAndItsTokensAreSealed) {
    const auto peer = harlune::testing::startSignInPeer();
    ASSERT_TRUE(peer->listening);
    const qint64 id = addServer("http", peer->url() + "/mcp", "auto");

    // Without the interactive flag nothing may open a browser; the call fails and the need to sign
    // in is recorded in the row.
    EXPECT_EQ(errorOf(manager->call(id, "whoami", Json::object())), "Sign in to this server first (Tools).");
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::needsSignIn);
    EXPECT_EQ(server(id).row().text("status"), "needs_sign_in");
    EXPECT_TRUE(browser.opened.isEmpty());

    // The second argument makes the attempt interactive, which lets the manager open the browser
    // for the sign-in.
    runTask(manager->connect(id, true), std::chrono::seconds(30));
    ASSERT_EQ(manager->statusOf(server(id)), McpStatus::connected)
        << manager->messageOf(server(id))->toStdString();
    const QString stored = server(id).row().text("secret");
    const harlune::McpAuthState state =
        harlune::McpAuthState::fromJson(harlune::mcpSecretOf(server(id), *secrets));
    ASSERT_TRUE(state.hasToken());
    EXPECT_FALSE(stored.contains(*state.accessToken)) << "the token is stored sealed";
    EXPECT_EQ(run(id, "whoami", Json::object(), false).text, "signed in");
}

TEST_F(McpManagerTest, ATokenAboutToExpireIsRefreshedBeforeTheFirstRequest) {
    const auto peer = harlune::testing::startSignInPeer();
    ASSERT_TRUE(peer->listening);
    const qint64 id = addServer("http", peer->url() + "/mcp", "auto");
    runTask(manager->connect(id, true), std::chrono::seconds(30));
    ASSERT_EQ(manager->statusOf(server(id)), McpStatus::connected);

    harlune::McpAuthState state = harlune::McpAuthState::fromJson(harlune::mcpSecretOf(server(id), *secrets));
    // Milliseconds on the manual clock: the token has 20 seconds left, so it is not expired yet
    // but near enough to be renewed first.
    state.expiresAt = clock.nowMs() + 20'000;
    db->update("mcp_servers", id, DbRow{{"secret", secrets->encode(state.toJson())}});
    // The interactive sign-in may have caused refusals of its own, so only the difference counts.
    const int refusalsBefore = harlune::testing::peerStats(*peer)["mcpRefusals"].get<int>();
    // Not interactive: the refresh token alone has to be enough.
    runTask(manager->connect(id), std::chrono::seconds(30));
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::connected);
    const harlune::McpAuthState renewed =
        harlune::McpAuthState::fromJson(harlune::mcpSecretOf(server(id), *secrets));
    EXPECT_TRUE(renewed.accessToken != state.accessToken);
    const Json stats = harlune::testing::peerStats(*peer);
    EXPECT_EQ(stats["tokenRequests"].back()["grant_type"], "refresh_token");
    EXPECT_EQ(stats["mcpRefusals"], refusalsBefore) << "the old token was never sent";
}

TEST_F(McpManagerTest, APresetSignsInBeforeAskingTheServerAndSignOutKeepsOnlyThePreset) {
    const auto peer = harlune::testing::startSignInPeer(
        Json{{"preset", {{"client_id", "preset-app"}, {"client_secret", "shh"}}}});
    ASSERT_TRUE(peer->listening);
    const Json preset = {{"authorization_endpoint", (peer->url() + "/authorize").toStdString()},
                         {"token_endpoint", (peer->url() + "/token").toStdString()},
                         {"client_id", "preset-app"},
                         {"client_secret", "shh"}};
    const qint64 id =
        addServer("http", peer->url() + "/mcp", "auto", secrets->encode(Json{{"preset", preset}}));
    runTask(manager->connect(id, true), std::chrono::seconds(30));
    ASSERT_EQ(manager->statusOf(server(id)), McpStatus::connected)
        << manager->messageOf(server(id))->toStdString();
    // Zero refusals: the first MCP request already carried a valid token, so the sign-in came
    // before it.
    EXPECT_EQ(harlune::testing::peerStats(*peer)["mcpRefusals"], 0);

    runTask(manager->signOut(id));
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::needsSignIn);
    // Equal to the starting secret, so tokens and everything else the sign-in added are gone,
    // while the preset stays for the next sign-in.
    EXPECT_EQ(harlune::mcpSecretOf(server(id), *secrets), (Json{{"preset", preset}}));
    EXPECT_TRUE(server(id).row().value("tools").isNull());
    EXPECT_EQ(server(id).row().text("status"), "needs_sign_in");
}

// A server that takes the connection and never answers, until the test drops it.
class SilentServer {
public:
    SilentServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // Drains the queue, since several connections may be waiting when the signal is
            // handled.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                held.append(socket);
                // A connection made after drop, such as a retry, is cut at once, so it cannot keep
                // an attempt waiting.
                if (dropping)
                    socket->abort();
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/mcp").arg(server.serverPort()); }
    bool asked() {
        return QTest::qWaitFor([this] { return !held.isEmpty(); }, 10'000);
    }
    // Closing the connection makes the waiting attempt fail and resume.
    void drop() {
        dropping = true;
        for (QTcpSocket* socket : held)
            socket->abort();
    }

    QTcpServer server;
    QList<QTcpSocket*> held;
    bool dropping = false;
};

TEST_F(McpManagerTest, AnAttemptGivenUpOrOutlivedRecordsNothing) {
    SilentServer silent;
    const qint64 id = addServer("http", silent.url());

    // Given up: a disconnect while the server is still silent leaves no error behind.
    bool ended = false;
    // The attempt is left running. Its callback is tied to the manager, which lives through this
    // half of the test.
    QCoro::connect(manager->connect(id), manager.get(), [&] { ended = true; });
    ASSERT_TRUE(silent.asked());
    runTask(manager->disconnect(id));
    silent.drop();
    // The attempt must have ended before the row is checked, otherwise a late write would go
    // unnoticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10'000));
    EXPECT_EQ(manager->statusOf(server(id)), McpStatus::unknown);
    EXPECT_TRUE(server(id).row().value("status").isNull());

    // Outlived: the manager goes while the attempt waits; the attempt ends later without touching it.
    SilentServer second;
    const qint64 other = addServer("http", second.url());
    // A context of its own: tied to the manager, the callback would be dropped with it and the end
    // of the attempt never seen.
    QObject watcher;
    bool otherEnded = false;
    QCoro::connect(manager->connect(other), &watcher, [&] { otherEnded = true; });
    ASSERT_TRUE(second.asked());
    manager.reset();
    second.drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherEnded; }, 10'000));
    EXPECT_TRUE(server(other).row().value("status").isNull());
}

TEST_F(McpManagerTest, ACallOutlivedByItsManagerEndsWithoutTouchingIt) {
    // The server's last words name a session, so its end reads as a lost session, which a live manager would
    // answer by connecting again.
    const qint64 id = addToolServer({"--say", "session store ready"});
    runTask(manager->connect(id), std::chrono::seconds(20));
    ASSERT_EQ(manager->statusOf(server(id)), McpStatus::connected);

    // A read and a write take different steps after their answer, keeping it or dropping the
    // cache, so both are cut short here.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "a read" : "a write");
        // The first pass destroyed the manager, so the second builds and connects a new one on the
        // same database and server row.
        if (!manager) {
            manager = std::make_unique<McpManager>(*db, browser.link(), secrets, clock);
            manager->setLimits(harlune::testing::quickMcpLimits());
            runTask(manager->connect(id), std::chrono::seconds(20));
        }
        // Answered only after a "bump" that never comes: the manager goes first, and its server with it.
        QString outcome;
        QObject watcher;
        QCoro::connect(keepOutcome(manager->run(id, "held_count", Json::object(), readOnly), &outcome),
                       &watcher, [] {});
        // Destroys the manager while the call is suspended; the call then ends with an error and
        // must not use it.
        manager.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome.isEmpty(); }, 10'000));
        EXPECT_EQ(outcome, "The MCP client closed before the server answered.");
    }
}
