#pragma once

#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_model/mcp/mcp_status.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace harlune::ui {

// The engine's outside MCP servers with their live statuses.
class McpApi {
public:
    virtual ~McpApi() = default;

    [[nodiscard]] virtual QCoro::Task<QList<McpServer>> servers() = 0;
    // Failures become the server's status, not an error.
    [[nodiscard]] virtual QCoro::Task<void> connect(qint64 serverId, bool interactive = false) = 0;
    [[nodiscard]] virtual QCoro::Task<void> disconnect(qint64 serverId) = 0;
    // Drops the stored sign-in; the server then needs a new one.
    [[nodiscard]] virtual QCoro::Task<void> signOut(qint64 serverId) = 0;

    // unknown for a server without a live status.
    virtual McpStatus statusOf(const McpServer& server) const = 0;
    // The message of the server's last failure, or none.
    virtual std::optional<QString> errorOf(const McpServer& server) const = 0;
    // Whether the server got a live status in this run (a connect was tried and not forgotten since).
    virtual bool hasStatus(qint64 serverId) const = 0;
    // The server's credentials as the engine reads them: {} when none; a UserError when the stored value
    // cannot be read. Writes go through the database, which protects the column itself.
    virtual Json secretOf(const McpServer& server) const = 0;
};

} // namespace harlune::ui
