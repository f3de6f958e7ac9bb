/*
 * Puts the McpApi interface in front of an McpManager, so pages can depend on the interface alone.
 */
#pragma once

#include "harlune_ui/state/mcp_api.h"

namespace harlune {
class McpManager;
}

namespace harlune::ui {

// The MCP servers of the engine in this process.
class LocalMcp : public McpApi {
public:
    explicit LocalMcp(McpManager& manager)
        : _manager(manager) {}

    QCoro::Task<QList<McpServer>> servers() override;
    QCoro::Task<void> connect(qint64 serverId, bool interactive = false) override;
    QCoro::Task<void> disconnect(qint64 serverId) override;
    QCoro::Task<void> signOut(qint64 serverId) override;
    McpStatus statusOf(const McpServer& server) const override;
    std::optional<QString> errorOf(const McpServer& server) const override;
    bool hasStatus(qint64 serverId) const override;
    Json secretOf(const McpServer& server) const override;

private:
    // Not owned: the manager must outlive this object and any task started through it, since a
    // suspended call still uses it.
    McpManager& _manager;
};

} // namespace harlune::ui
