#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_limits.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/caller_tool_executor.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/tool_guard.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_model/mcp/mcp_status.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/node_http_server.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::testing {

using platform::testing::runTask;

// The business app's customer endpoint (node, Streamable HTTP) that these tests call.
inline QString appMcpEntry() {
    const QString entry = platform::testing::sourcePath(QStringLiteral(APP_MCP_FIXTURE "/app_server.mjs"));
    if (!QFileInfo::exists(platform::testing::sourcePath(
            QStringLiteral(APP_MCP_FIXTURE "/node_modules/@modelcontextprotocol/sdk"))))
        ADD_FAILURE() << "the app endpoint's npm peers are missing: run scripts/deps.sh";
    return entry;
}

// The app endpoint run by node on a free loopback port, ended when the test ends.
class AppMcpServer : public platform::testing::NodeHttpServer {
public:
    explicit AppMcpServer(const QStringList& flags = {})
        : NodeHttpServer(appMcpEntry(), flags) {}
};

// Time-outs long enough for node on a busy machine; a test of a time-out shortens the one it tests.
inline McpLimits patientMcpLimits() {
    McpLimits limits;
    limits.postHead = limits.postBody = limits.reply = std::chrono::milliseconds(15'000);
    limits.streamHead = limits.endpoint = std::chrono::milliseconds(10'000);
    limits.closeSession = std::chrono::milliseconds(3'000);
    limits.maxMessageBytes = 1024 * 1024;
    return limits;
}

inline ChatMessage said(const char* role, const QString& content) {
    return ChatMessage(QString::fromUtf8(role), content);
}

// A caller tool run against real app endpoints: a fresh database, the MCP manager, the per-call memory, a
// clock at noon on Tuesday 1 December 2026, and the executor and guard over them.
class CallerToolsTest : public ::testing::Test {
protected:
    static constexpr int appId = 4;

    static void SetUpTestSuite() { _app = std::make_unique<AppMcpServer>(); }
    static void TearDownTestSuite() { _app.reset(); }

    void SetUp() override {
        ASSERT_TRUE(_app->listening);
        post(_app->url(QStringLiteral("/reset")));
        mcp.setLimits(patientMcpLimits());
    }

    CallerToolServices services() {
        CallerToolServices made{*db, mcp, memory, clock, {}, {}, {}, {}, {}, {}};
        made.log = [this](QString line) -> QCoro::Task<void> {
            logged.append(line);
            co_return;
        };
        return made;
    }

    // An MCP server row for an app's endpoint, connected so its tools are stored.
    qint64 addAppServer(const QString& url, const char* role = "customers", int app = appId,
                        const QString& name = QStringLiteral("Mario's"), bool connect = true) {
        const qint64 id = db->insert(
            QStringLiteral("mcp_servers"),
            DbRow{{QStringLiteral("name"), name},
                  {QStringLiteral("kind"), QStringLiteral("http")},
                  {QStringLiteral("target"), url},
                  {QStringLiteral("scope"), QStringLiteral("all")},
                  {QStringLiteral("enabled"), 1},
                  {QStringLiteral("auth_mode"), QStringLiteral("none")},
                  {QStringLiteral("secret"), secrets->encode(Json{{"app", app}, {"role", role}})}});
        if (connect)
            runTask(mcp.connect(id), std::chrono::seconds(60));
        return id;
    }

    qint64 addApp() { return addAppServer(_app->url(QStringLiteral("/mcp"))); }

    // Another endpoint of the same app that misbehaves as the flags say (--slow-ms N, --big, --garbage).
    static std::unique_ptr<AppMcpServer> startApp(const QStringList& flags) {
        auto server = std::make_unique<AppMcpServer>(flags);
        EXPECT_TRUE(server->listening);
        return server;
    }

    McpServer serverRow(qint64 id) {
        return McpServer(db->query(QStringLiteral("mcp_servers"), {QStringLiteral("id = ?"), {id}}).first());
    }

    // The binding of one of the server's stored tools, as the model is offered it.
    ToolBindingPtr binding(qint64 server, const QString& tool) {
        const McpServer row = serverRow(server);
        for (const McpTool& listed : row.tools())
            if (listed.name() == tool)
                return makeBinding(server, row.name(), listed, ContextBuilder::bindingName(row.name(), tool));
        ADD_FAILURE() << "no tool " << tool.toStdString();
        return makeBinding(server, row.name(), McpTool::make(tool, {}, Json::object(), false, false), tool);
    }

    // What the app endpoint received and keeps.
    Json seen() { return get(_app->url(QStringLiteral("/calls"))); }
    Json lastArguments() {
        const Json calls = seen()["calls"];
        return calls.empty() ? Json() : calls.back()["arguments"];
    }

    Json get(const QString& url) {
        platform::http::ClientRequest request;
        request.url = QUrl(url);
        return runTask(client.sendJson(request));
    }
    void post(const QString& url) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(url);
        runTask(client.send(request));
    }

    static inline std::unique_ptr<AppMcpServer> _app;
    QTemporaryDir dir;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(12, 0)).toMSecsSinceEpoch()};
    platform::http::HttpClient client;
    std::shared_ptr<McpSecretBox> secrets = std::make_shared<McpSecretBox>(QByteArray(32, 's'));
    McpManager mcp{*db, [](QString) -> QCoro::Task<void> { co_return; }, secrets, clock};
    CallMemory memory;
    QStringList logged;
};

} // namespace harlune::testing
