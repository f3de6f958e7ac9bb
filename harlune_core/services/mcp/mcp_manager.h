#pragma once

#include "harlune_core/services/mcp/mcp_http.h"
#include "harlune_core/services/mcp/mcp_limits.h"
#include "harlune_core/services/mcp/mcp_oauth.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_core/services/mcp/mcp_tool_result.h"
#include "harlune_model/mcp/mcp_status.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class Db;
class McpSecretBox;
class McpSession;
class McpTransport;
struct McpAuthState;

// The engine's one keeper of outside MCP servers (rows of mcp_servers): opens a session per server over
// the right transport, signs in where asked, keeps a live status with its message, stores each server's
// tools in its row, and calls tools for the assistant with a five-minute cache for tools that only read.
class McpManager : public platform::Notifier {
    Q_OBJECT
public:
    // `secrets` protects the credentials column; `openLink` shows the sign-in page in the browser.
    McpManager(Db& db, OpenLink openLink, std::shared_ptr<McpSecretBox> secrets, const platform::Clock& clock,
               QObject* parent = nullptr);
    ~McpManager() override;

    // Every server, by id.
    QList<McpServer> servers();
    // (Re)opens the server's session and stores its status and tools; failures become statuses.
    QCoro::Task<void> connect(qint64 id, bool interactive = false);
    // Closes the session and forgets the live status (its message stays).
    QCoro::Task<void> disconnect(qint64 id);
    // Closes the session, drops the stored sign-in but its preset, and marks the server as needing one.
    QCoro::Task<void> signOut(qint64 id);

    McpStatus statusOf(const McpServer& server) const;
    std::optional<QString> messageOf(const McpServer& server) const;
    // Whether the server has a live status of this run (disconnect() forgets it).
    bool hasStatus(qint64 id) const { return _statuses.contains(id); }

    // Calls a tool, connecting first when needed. McpError when no session can be had; errors of the
    // transports pass through. A call may outlive the manager: it then ends without touching it.
    QCoro::Task<McpToolResult> call(qint64 id, QString tool, Json arguments);
    // call() with the read cache (read-only tools) or the write hook (changing tools).
    QCoro::Task<McpToolResult> run(qint64 id, QString tool, Json arguments, bool readOnly);
    // When a changing tool last succeeded, milliseconds since 1970; none before the first.
    std::optional<qint64> lastActivity() const;
    // Called with the server id after every successful changing tool call.
    void setOnWrite(std::function<void(qint64)> onWrite) { _onWrite = std::move(onWrite); }

    // Time-outs and sizes for every transport opened from now on.
    void setLimits(McpLimits limits) { _limits = limits; }
    McpOAuth& oauth() { return *_oauth; }
    const McpSecretBox& secrets() const { return *_secrets; }

private:
    struct CacheEntry {
        qint64 atMs = 0;
        McpToolResult result;
    };

    std::optional<McpServer> row(qint64 id);
    void update(qint64 id, const DbRow& changes);
    void setStatus(qint64 id, McpStatus status, std::optional<QString> message = std::nullopt);
    void saveAuth(qint64 id, const McpAuthState& state);
    QCoro::Task<std::shared_ptr<McpSession>> open(McpServer server, bool interactive);
    QCoro::Task<std::shared_ptr<McpSession>> openSignedIn(McpServer server, bool interactive);
    QCoro::Task<std::shared_ptr<McpSession>> attempt(QString target, McpHeaders headers);
    QCoro::Task<std::shared_ptr<McpSession>> initialized(std::shared_ptr<McpTransport> transport);
    QCoro::Task<McpToolResult> callTool(std::shared_ptr<McpSession> session, QString tool, Json arguments);
    QCoro::Task<std::shared_ptr<McpSession>> sessionFor(qint64 id);
    void closeSession(qint64 id);
    // Throws McpError once the manager is gone: an attempt resumed after that must not touch it.
    static void ensureOpen(const QPointer<McpManager>& self);

    Db& _db;
    std::shared_ptr<McpSecretBox> _secrets;
    const platform::Clock& _clock;
    std::unique_ptr<McpOAuth> _oauth;
    QHash<qint64, std::shared_ptr<McpSession>> _sessions;
    QHash<qint64, McpStatus> _statuses;
    // Counts the connect attempts per server; only the latest one not given up records its outcome.
    QHash<qint64, quint64> _attempts;
    QHash<qint64, QString> _messages;
    QHash<QString, CacheEntry> _cache;
    QHash<qint64, qint64> _lastUse;
    // Bumped when a changing call on the server starts and when it ends: a read whose generation moved
    // meanwhile, or that ends while a write is under way, may hold data from before the write.
    QHash<qint64, quint64> _writeGeneration;
    QHash<qint64, int> _writesUnderWay;
    std::function<void(qint64)> _onWrite;
    McpLimits _limits;
};

// The cache key of a read-only call: "<id>|<tool>|<arguments as JSON, top-level keys sorted>".
QString mcpCacheKey(qint64 id, const QString& tool, const Json& arguments);
// The text and failure flag of a "tools/call" result.
McpToolResult flattenToolResult(const Json& result);

} // namespace harlune
