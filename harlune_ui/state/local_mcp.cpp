/*
 * Forwards MCP server operations to McpManager and keeps no state of its own. Connecting,
 * disconnecting and signing out await the manager's task; the status getters read from the manager
 * directly.
 */
#include "harlune_ui/state/local_mcp.h"

#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"

namespace harlune::ui {

QCoro::Task<QList<McpServer>> LocalMcp::servers() {
    co_return _manager.servers();
}

QCoro::Task<void> LocalMcp::connect(qint64 serverId, bool interactive) {
    auto task = _manager.connect(serverId, interactive);
    co_await std::move(task);
}

QCoro::Task<void> LocalMcp::disconnect(qint64 serverId) {
    auto task = _manager.disconnect(serverId);
    co_await std::move(task);
}

QCoro::Task<void> LocalMcp::signOut(qint64 serverId) {
    auto task = _manager.signOut(serverId);
    co_await std::move(task);
}

McpStatus LocalMcp::statusOf(const McpServer& server) const {
    return _manager.statusOf(server);
}

std::optional<QString> LocalMcp::errorOf(const McpServer& server) const {
    return _manager.messageOf(server);
}

bool LocalMcp::hasStatus(qint64 serverId) const {
    return _manager.hasStatus(serverId);
}

Json LocalMcp::secretOf(const McpServer& server) const {
    // Reading goes through the manager's own secret box, so callers get the credentials as JSON
    // without handling the box themselves.
    return mcpSecretOf(server, _manager.secrets());
}

} // namespace harlune::ui
